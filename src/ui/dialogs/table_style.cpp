// The Table Style dialog (new and modify): its state from the style sheet and the table at the
// caret, the name proposed for a new style, the parameters OK sends, the sample table and the page.
#include "ui/dialogs/table_style.h"

#include <algorithm>
#include <cmath>

#include "base/ascii.h"
#include "commands/format/para_handlers.h"
#include "commands/table/table_style.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialog_fit.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/colour_button.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::dialogs {

namespace {

using base::Json;

// Turns a table style into seven editable region forms and turns the edits back into command
// parameters. The open functions resolve the style and store the same forms twice, once to edit
// and once as a baseline, and table_style_params reports only the members where the two differ.
// The preview does not paint from the forms directly: it passes those same parameters through
// style_from_json, so the sample and the command work from one description. draw_page takes in the
// widgets' edits first, then paints the sample, and acts on the buttons last.
constexpr std::string_view kDefaultBase = "TableGrid";

std::string hex_or_empty(const std::optional<doc::Rgb>& rgb) {
  return rgb ? doc::hex_color(*rgb) : std::string();
}

// The inner lines, between and inside_v, are checked too, so a style that draws nothing but its
// inside grid still counts as having borders. A side that is set but not visible does not count.
bool any_visible(const std::optional<doc::Borders>& borders) {
  if (!borders) return false;
  for (const auto* side : {&borders->top, &borders->left, &borders->bottom, &borders->right, &borders->between,
                           &borders->inside_v}) {
    if (*side && (*side)->is_visible()) return true;
  }
  return false;
}

// `own` is the character formatting of the whole style and `part` that of the region, laid over
// it, so the form shows the combined result. Borders and fill come from the region alone. `part`
// is null for the whole-table region, which has nothing to lay over.
RegionForm region_form(const std::optional<doc::Borders>& borders, const std::optional<doc::Rgb>& fill,
                       const doc::CharProps& own, const doc::CharProps* part) {
  doc::CharProps chr = own;
  if (part != nullptr) chr.overlay(*part);
  RegionForm form;
  // One visible side is enough to turn this on, so the form cannot tell a single line from a full
  // frame. An unchanged flag is not sent, which keeps this plain yes or no from standing in for
  // the finer detail.
  form.borders = any_visible(borders);
  form.fill = hex_or_empty(fill);
  // A colour without an RGB value reads as empty, just like no colour. The baseline is filled the
  // same way, so this alone never shows up as a change.
  form.color = chr.color && chr.color->rgb ? doc::hex_color(*chr.color->rgb) : std::string();
  form.bold = chr.bold.value_or(false);
  return form;
}

// The caret table's style when it names a table style of the sheet.
std::optional<std::string> caret_table_style(const engine::session::Session& session) {
  const doc::Pos& caret = session.selection.focus;
  if (!doc::in_table(caret.path)) return std::nullopt;
  // The last three elements of the caret's path lie below the table, so dropping them leaves the
  // path of the table itself. The subtraction relies on the in_table check above having passed.
  const doc::Table* table =
      session.doc.table_at(caret.story, doc::PathView(caret.path).first(caret.path.size() - 3));
  if (table == nullptr || !table->props.style) return std::nullopt;
  const doc::Style* style = session.doc.styles.get(*table->props.style);
  // A table may name an identifier the sheet lacks or a style of another kind; both are treated as
  // having no table style.
  if (style == nullptr || style->kind != doc::StyleKind::Table) return std::nullopt;
  return style->id;
}

// An emptied colour is sent as an explicit null, which keeps it apart from an unchanged colour,
// whose member is absent.
Json colour_member(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

}  // namespace

RegionForms table_style_regions(const doc::StyleSheet& styles, std::string_view id) {
  const std::optional<doc::ResolvedTableStyle> resolved = styles.resolve_table_style(id);
  if (!resolved) return {};
  const doc::TableStyleParts& p = resolved->parts;
  const doc::CharProps& own = resolved->chr;
  // The order must match kTableRegions and the case numbers in preview_look, because regions are
  // addressed by index everywhere else. Index 2, for example, is the total row, whose parameter
  // key is "lastRow".
  return {{
      region_form(p.borders, p.fill, own, nullptr),
      region_form(p.headerBorders, p.headerFill, own, &p.headerChr),
      region_form(p.totalBorders, p.totalFill, own, &p.totalChr),
      region_form(p.firstColBorders, p.firstColFill, own, &p.firstColChr),
      region_form(p.lastColBorders, p.lastColFill, own, &p.lastColChr),
      region_form(p.bandBorders, p.bandFill, own, &p.bandChr),
      region_form(p.colBandBorders, p.colBandFill, own, &p.colBandChr),
  }};
}

TableStyleDialog open_new_table_style(const engine::session::Session& session) {
  TableStyleDialog dialog;
  dialog.based_on = caret_table_style(session).value_or(std::string(kDefaultBase));
  // When no proposed name is free, the name field starts empty.
  dialog.name = next_table_style_name(session.doc.styles).value_or(std::string());
  dialog.regions = table_style_regions(session.doc.styles, dialog.based_on);
  // For a new style the baseline is the formatting of its base, so only departures from the base
  // are sent. If the base already has a bold header and the box stays ticked, no bold member goes
  // out.
  dialog.baseline = dialog.regions;
  return dialog;
}

std::optional<TableStyleDialog> open_modify_table_style(const engine::session::Session& session) {
  const std::optional<std::string> id = caret_table_style(session);
  if (!id) return std::nullopt;
  // caret_table_style has just found this identifier in the same sheet, so the lookup cannot give
  // null here.
  const doc::Style& style = *session.doc.styles.get(*id);
  TableStyleDialog dialog;
  dialog.id = id;
  dialog.name = style.name;
  // A style without a base gives an empty string, and table_style_params sends that string as
  // "basedOn" unless another base is picked.
  dialog.based_on = style.basedOn.value_or(std::string());
  dialog.regions = table_style_regions(session.doc.styles, *id);
  dialog.baseline = dialog.regions;
  return dialog;
}

std::vector<std::pair<std::string, std::string>> table_base_styles(const doc::StyleSheet& styles,
                                                                   const std::optional<std::string>& id) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const doc::Style& style : styles.styles) {
    // The style being modified is left out so that it cannot be picked as its own base. A new
    // style has no identifier yet and is offered every table style.
    if (style.kind != doc::StyleKind::Table || (id && style.id == *id)) continue;
    out.emplace_back(style.id, style.name);
  }
  return out;
}

void change_table_base(TableStyleDialog& dialog, const doc::StyleSheet& styles, std::string based_on) {
  // Picking the current base again must stop here; for a new style the reload below would throw
  // away the edits made so far.
  if (based_on == dialog.based_on) return;
  dialog.based_on = std::move(based_on);
  // When modifying, the regions and the baseline describe the style itself, not its base, so both
  // stay and the pending differences remain as they were.
  if (dialog.id) return;
  // Both copies are replaced together: edits made under the old base are dropped and no region
  // counts as changed.
  dialog.regions = table_style_regions(styles, dialog.based_on);
  dialog.baseline = dialog.regions;
}

Json table_style_params(const TableStyleDialog& dialog) {
  Json params{{"name", std::string(doc::trim_white_space(dialog.name))}, {"basedOn", dialog.based_on}};
  for (std::size_t i = 0; i < kRegionCount; ++i) {
    const RegionForm& now = dialog.regions[i];
    const RegionForm& was = dialog.baseline[i];
    // Collects the differences of one region. Ticking bold on the header row and emptying its fill
    // gives "headerRow": {"fill": null, "bold": true}, while a region with no difference adds no
    // member at all.
    Json changed = Json::object();
    if (now.borders != was.borders) changed["borders"] = now.borders;
    if (now.fill != was.fill) changed["fill"] = colour_member(now.fill);
    if (now.bold != was.bold) changed["bold"] = now.bold;
    if (now.color != was.color) changed["color"] = colour_member(now.color);
    if (!changed.empty()) params[std::string(kTableRegions[i].key)] = std::move(changed);
  }
  if (dialog.id) params["style"] = *dialog.id;
  return params;
}

doc::TableLook preview_look(const engine::session::Session& session, std::size_t region) {
  doc::TableLook look{.headerRow = true, .totalRow = false, .bandedRows = true, .firstColumn = true};
  const doc::Pos& caret = session.selection.focus;
  if (doc::in_table(caret.path)) {
    if (const doc::Table* table =
            session.doc.table_at(caret.story, doc::PathView(caret.path).first(caret.path.size() - 3))) {
      look = table->props.look;
    }
  }
  // sample_cell applies a region only when its flag is on, so without this an edit to the total
  // row would not show for a table that has that row switched off. Region 0, the whole table,
  // needs no flag. The other flags keep the table's own values.
  switch (region) {
    case 1: look.headerRow = true; break;
    case 2: look.totalRow = true; break;
    case 3: look.firstColumn = true; break;
    case 4: look.lastColumn = true; break;
    case 5: look.bandedRows = true; break;
    case 6: look.bandedColumns = true; break;
    default: break;
  }
  return look;
}

// Starts from the whole-table formatting and lays each region that covers the cell over it, from
// the weakest to the strongest.
SampleCell sample_cell(const doc::ResolvedTableStyle& style, const doc::TableLook& look, std::size_t row,
                       std::size_t column) {
  constexpr std::size_t kLast = 4;
  const doc::TableStyleParts& p = style.parts;
  SampleCell cell;
  cell.chr = style.chr;
  cell.fill = p.fill;
  if (p.borders) {
    const doc::Borders& b = *p.borders;
    // Edges on the rim of the sample take the outer borders, the rest take the inner ones. Cell
    // (0, 2) gets top, between, inside_v and inside_v.
    cell.edges = {row == 0 ? b.top : b.between, row == kLast ? b.bottom : b.between,
                  column == 0 ? b.left : b.inside_v, column == kLast ? b.right : b.inside_v};
  }
  const bool header = row == 0 && look.headerRow;
  const bool first_column = column == 0 && look.firstColumn;
  std::uint32_t band_size = 1;
  // The lower limit keeps the division below from having a zero divisor.
  if (p.bandSize) band_size = std::clamp<std::uint32_t>(*p.bandSize, 1, 1000);
  bool banded_row = false;
  if (look.bandedRows && !header) {
    // Bands are counted from the first row under the header. Row 0 cannot wrap around in the
    // subtraction, since with the header on it was excluded above. With a header and a band size
    // of 2, rows 1 and 2 are banded and rows 3 and 4 are not.
    const std::size_t data_row = look.headerRow ? row - 1 : row;
    banded_row = (data_row / band_size) % 2 == 0;
  }
  bool banded_column = false;
  if (look.bandedColumns && !first_column) {
    // The same count for columns, with bands one column wide: when the first column is on, columns
    // 1 and 3 are banded and columns 2 and 4 are not.
    const std::size_t data_column = look.firstColumn ? column - 1 : column;
    banded_column = data_column % 2 == 0;
  }
  // A region replaces only what it sets, so a missing fill or side lets the earlier layer show
  // through. Its four outer sides go to every cell it covers, not just to the cells on its rim.
  const auto apply = [&](bool in, const std::optional<doc::Rgb>& fill, const doc::CharProps& chr,
                         const std::optional<doc::Borders>& borders) {
    if (!in) return;
    if (fill) cell.fill = fill;
    cell.chr.overlay(chr);
    if (!borders) return;
    if (borders->top) cell.edges[0] = borders->top;
    if (borders->left) cell.edges[2] = borders->left;
    if (borders->bottom) cell.edges[1] = borders->bottom;
    if (borders->right) cell.edges[3] = borders->right;
  };
  // The order of these calls is the precedence, as a later one overwrites an earlier one. Cell (0,
  // 0) with both flags on takes the header's fill over the first column's, and cell (4, 0) takes
  // the total row's.
  apply(banded_column, p.colBandFill, p.colBandChr, p.colBandBorders);
  apply(banded_row, p.bandFill, p.bandChr, p.bandBorders);
  apply(first_column, p.firstColFill, p.firstColChr, p.firstColBorders);
  apply(column == kLast && look.lastColumn, p.lastColFill, p.lastColChr, p.lastColBorders);
  apply(header, p.headerFill, p.headerChr, p.headerBorders);
  apply(row == kLast && look.totalRow, p.totalFill, p.totalChr, p.totalBorders);
  return cell;
}

void draw_table_style_preview(App& app, toolkit::Context& ctx, toolkit::Point origin, const TableStyleDialog& dialog) {
  constexpr float kWidth = 300;
  constexpr float kHeight = 120;
  // The first row and column hold words, translated when drawn; the other cells hold numbers.
  static constexpr std::array<std::array<std::string_view, 5>, 5> kCells{{
      {"", i18n::key("Mon"), i18n::key("Tue"), i18n::key("Wed"), i18n::key("Sum")},
      {i18n::key("North"), "4", "7", "2", "13"},
      {i18n::key("South"), "6", "1", "5", "12"},
      {i18n::key("West"), "3", "8", "4", "15"},
      {i18n::key("Total"), "13", "16", "11", "40"},
  }};
  const toolkit::Rect area{origin.x, origin.y, origin.x + kWidth, origin.y + kHeight};
  toolkit::Painter& painter = ctx.painter();
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  painter.rounded_rect(area, 2, toolkit::Color{255, 255, 255, 255}, toolkit::Stroke{});
  painter.rounded_rect(area, 2, toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{1, palette.at(5)});
  // Recorded ahead of the early return below, so the area is registered even when there is no
  // style to show.
  widgets::record(ctx, "preview", "Preview", area);
  const std::optional<doc::ResolvedTableStyle> style =
      commands::table_style::style_from_json(app.session, table_style_params(dialog));
  // Parameters that do not make a style leave just the empty white frame.
  if (!style) return;
  const doc::TableLook look = preview_look(app.session, dialog.region);
  const toolkit::Rect inner{area.left + 14, area.top + 10, area.right - 14, area.bottom - 10};
  // The margins leave 272 by 100, so each cell is 54.4 wide and 20 high.
  const float cell_w = inner.width() / 5;
  const float cell_h = inner.height() / 5;
  const auto colour = [](const doc::Rgb& rgb) { return toolkit::Color{rgb.r, rgb.g, rgb.b, 255}; };
  const toolkit::Color black{0, 0, 0, 255};
  for (std::size_t r = 0; r < 5; ++r) {
    for (std::size_t c = 0; c < 5; ++c) {
      const SampleCell cell = sample_cell(*style, look, r, c);
      const toolkit::Rect box{inner.left + cell_w * static_cast<float>(c), inner.top + cell_h * static_cast<float>(r),
                              inner.left + cell_w * static_cast<float>(c + 1),
                              inner.top + cell_h * static_cast<float>(r + 1)};
      // The fill goes down first so that the cell's edges and text stay on top of it.
      if (cell.fill) painter.fill_rect(box, colour(*cell.fill));
      // Listed in the order of SampleCell::edges (top, bottom, left, right), since the loop pairs
      // the two by index.
      const std::array<std::pair<toolkit::Point, toolkit::Point>, 4> lines{{
          {{box.left, box.top}, {box.right, box.top}},
          {{box.left, box.bottom}, {box.right, box.bottom}},
          {{box.left, box.top}, {box.left, box.bottom}},
          {{box.right, box.top}, {box.right, box.bottom}},
      }};
      for (std::size_t e = 0; e < 4; ++e) {
        const std::optional<doc::Border>& edge = cell.edges[e];
        if (!edge || !edge->is_visible()) continue;
        // Keeps thin lines visible and thick ones from swamping a small cell: a width of 0.25 is
        // drawn as 0.65, and a width of 6 as 3.9.
        const float width = std::clamp(edge->width, 0.5F, 3.0F) * 1.3F;
        const std::array<toolkit::Point, 2> points{lines[e].first, lines[e].second};
        painter.path(points, false, toolkit::Color{0, 0, 0, 0},
                     toolkit::Stroke{width, edge->color ? colour(*edge->color) : black});
      }
      const std::string text = r == 0 || c == 0 ? i18n::tr(kCells[r][c]) : std::string(kCells[r][c]);
      if (text.empty()) continue;
      const toolkit::Color ink = cell.chr.color && cell.chr.color->rgb ? colour(*cell.chr.color->rgb) : black;
      const toolkit::Point at{box.left + 4, (box.top + box.bottom) / 2};
      painter.text(at, toolkit::Align::Min, toolkit::Align::Center, text, 11, toolkit::FontFamily::Proportional, ink);
      // Bold is imitated by drawing the same text again 0.6 to the right, which thickens the
      // strokes.
      if (cell.chr.bold.value_or(false)) {
        painter.text({at.x + 0.6F, at.y}, toolkit::Align::Min, toolkit::Align::Center, text, 11,
                     toolkit::FontFamily::Proportional, ink);
      }
    }
  }
}

std::optional<std::string> next_table_style_name(const doc::StyleSheet& styles) {
  // Takes the first gap, not one past the highest number: with "table style 1" and "Table Style 3"
  // in the sheet the result is "Table Style 2".
  for (int n = 1; n <= 999; ++n) {
    std::string name = "Table Style " + std::to_string(n);
    // Taken by any style whose identifier or name it is, in any letter case.
    const bool taken = std::ranges::any_of(styles.styles, [&](const doc::Style& style) {
      return base::ascii_iequals(style.id, name) || base::ascii_iequals(style.name, name);
    });
    if (!taken) return name;
  }
  return std::nullopt;
}

bool draw_page(App& app, toolkit::Ui& ui, TableStyleDialog& dialog) {
  const doc::StyleSheet& sheet = app.session.doc.styles;
  ui.begin_grid("tstyle", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Name:"));
  (void)ui.text_field("name", dialog.name);
  ui.end_grid_row();
  ui.label(i18n::tr("Style based on:"));
  const auto bases = table_base_styles(sheet, dialog.id);
  std::vector<std::string> base_labels;
  // The size means "not found" and is also the index of the extra label added below, so the combo
  // can show a base that the list does not hold.
  std::size_t base_index = bases.size();
  for (std::size_t i = 0; i < bases.size(); ++i) {
    base_labels.push_back(bases[i].second);
    if (bases[i].first == dialog.based_on) base_index = i;
  }
  if (base_index == bases.size()) base_labels.push_back(dialog.based_on);  // an identifier no entry has
  // The extra entry has no identifier in `bases`, so picking it changes nothing.
  if (ui.combo("tstyle_base", base_index, base_labels, 200) && base_index < bases.size()) {
    change_table_base(dialog, sheet, bases[base_index].first);
  }
  ui.end_grid_row();
  ui.label(i18n::tr("Apply formatting to:"));
  std::vector<std::string> region_labels;
  for (const TableRegion& region : kTableRegions) region_labels.push_back(i18n::tr(region.label));
  // The combo works on a copy, and an index out of range is shown as the whole table. The dialog's
  // own value changes only on a pick.
  std::size_t region = dialog.region < kRegionCount ? dialog.region : 0;
  if (ui.combo("tstyle_region", region, region_labels, 200)) dialog.region = region;
  ui.end_grid_row();
  ui.end_grid();
  ui.separator();

  if (dialog.region < kRegionCount) {
    // The widgets write straight into the dialog through this reference, so the sample painted
    // further down already shows the edit.
    RegionForm& edited = dialog.regions[dialog.region];
    (void)ui.checkbox(i18n::tr("Borders"), edited.borders);
    ui.same_line();
    (void)ui.checkbox(i18n::tr("Bold"), edited.bold);
    const std::vector<widgets::Rgb> theme = grid_colours(app.session.doc.settings.themeColors);
    ui.label(i18n::tr("Fill color:"));
    ui.same_line();
    (void)colour_button(ui, "tstyle_fill", doc::parse_hex_color(edited.fill), edited.fill, theme);
    ui.label(i18n::tr("Font color:"));
    ui.same_line();
    (void)colour_button(ui, "tstyle_color", doc::parse_hex_color(edited.color), edited.color, theme);
  }

  ui.add_space(4);
  ui.label(i18n::tr("Preview"), 0, toolkit::FontFamily::Proportional, true);
  const toolkit::Rect area = ui.allocate(300, 120);
  draw_table_style_preview(app, ui.context(), toolkit::Point{area.left, area.top}, dialog);

  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  // True tells the caller that the page is finished. Without OK that is the case only for Cancel;
  // otherwise the page stays open.
  if (!answer.ok) return answer.cancel;
  const UiResult result =
      app.run_command(dialog.id ? "table.modifyStyle" : "table.newStyle", table_style_params(dialog));
  if (!result) {
    app.set_notice(result.error().text);
    return false;
  }
  return true;
}

std::optional<Dialog> table_style_state(App& app, bool modify) {
  if (!modify) return Dialog{open_new_table_style(app.session)};
  std::optional<TableStyleDialog> state = open_modify_table_style(app.session);
  // Without a table style at the caret there is nothing to modify, so no dialog is made.
  if (!state) return std::nullopt;
  return Dialog{std::move(*state)};
}

}  // namespace ui::dialogs
