// The Paragraph dialog: the paragraph at the caret as seen on the page, its three tabs, and
// the commands OK sends; "Tabs…" hands over to the Tabs dialog.
#include "ui/dialogs/paragraph.h"

#include <array>
#include <cmath>
#include <limits>

#include "doc/enum_names.h"
#include "engine/json/props_para.h"
#include "engine/json/write.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

namespace {

using base::Json;

constexpr float kPointsPerInch = 72;

// The East Asian flags in the order the state keeps them, with their command keys.
constexpr std::array<std::string_view, 6> kAsianKeys = {"kinsoku",      "wordWrap",    "overflowPunct",
                                                        "topLinePunct", "autoSpaceDE", "autoSpaceDN"};

}  // namespace

// Uses the focus end of the selection, the one that moves when the selection is extended, not its
// anchor. Callers must be ready for null.
const doc::Paragraph* caret_paragraph(const App& app) {
  const engine::session::Selection& selection = app.session.selection;
  return app.session.doc.para_at(selection.focus.story, selection.focus.path);
}

// Reads the resolved formatting, styles included, rather than only what the paragraph sets
// directly. Lengths in points become inches for the three indents; the spacing before and after
// stays in points.
std::optional<ParagraphDialog> paragraph_form_from_document(const App& app, std::uint8_t page) {
  const doc::Paragraph* para = caret_paragraph(app);
  if (para == nullptr) return std::nullopt;
  const doc::EffectiveParaFormat f = app.session.doc.styles.resolve_para(para->props);
  ParagraphDialog d;
  d.rtl = f.bidi;
  d.rtl_opening = f.bidi;
  d.align = std::string(doc::enum_name(f.align));
  // In a right-to-left paragraph the stored left and right are mirrored on the page, so the two
  // names change places. Other alignments have no side and keep their name.
  if (f.bidi) {
    // Shown as seen on the page.
    if (d.align == "left") {
      d.align = "right";
    } else if (d.align == "right") {
      d.align = "left";
    }
  }
  // The indents are mirrored in the same way: a right-to-left paragraph with indentLeft 36 and
  // indentRight 72 shows 1 inch on the left and 0.5 on the right.
  d.left = (f.bidi ? f.indentRight : f.indentLeft) / kPointsPerInch;
  d.right = (f.bidi ? f.indentLeft : f.indentRight) / kPointsPerInch;
  d.first = f.indentFirst / kPointsPerInch;
  d.before = f.spaceBefore;
  d.after = f.spaceAfter;
  // The field holds a multiple of the line height. Under any other rule the stored value is no
  // multiple, so the field starts at 1.
  d.line = f.lineSpacing.rule == doc::LineSpacingRule::Multiple ? f.lineSpacing.value : 1.0F;
  d.keep_next = f.keepNext;
  d.keep_lines = f.keepLines;
  d.page_break = f.pageBreakBefore;
  d.widow = f.widowControl;
  // The order must match kAsianKeys, because the flags are paired with their command keys by
  // index; the third tab uses the same positions.
  d.asian = {f.kinsoku, f.wordWrap, f.overflowPunct, f.topLinePunct, f.autoSpaceDe, f.autoSpaceDn};
  // The opening values are kept so that paragraph_commands can tell which flags the user changed.
  d.asian_opening = d.asian;
  d.tab = page;
  return d;
}

// Builds the commands without running them, in the order they must run: direction, alignment, the
// properties and, only when needed, the Asian flags. The first three are sent on each OK, changed
// or not.
std::vector<std::pair<std::string, base::Json>> paragraph_commands(const ParagraphDialog& d) {
  std::vector<std::pair<std::string, Json>> out;
  out.emplace_back(d.rtl ? "para.rtl" : "para.ltr", Json::object());
  // The alignment is sent as seen on the page; of the sided values only the indents below are
  // swapped.
  out.emplace_back("para.align", Json{{"value", d.align}});
  // The dialog shows the indents as seen on the page; a right-to-left paragraph stores them
  // the other way round.
  const float left = d.rtl ? d.right : d.left;
  const float right = d.rtl ? d.left : d.right;
  // The swap follows the direction now chosen, not the one at opening. With 0.5 inches on the left
  // and 0 on the right, left-to-right gives indentLeft 36 and indentRight 0, and right-to-left
  // gives 0 and 36. The product is taken in double because the indent fields accept the whole
  // float range, and the largest float times 72 would overflow a float.
  Json props{{"indentLeft", base::json_f64(static_cast<double>(left) * kPointsPerInch)},
             {"indentRight", base::json_f64(static_cast<double>(right) * kPointsPerInch)},
             {"indentFirst", base::json_f64(static_cast<double>(d.first) * kPointsPerInch)},
             {"spaceBefore", base::json_f32(d.before)},
             {"spaceAfter", base::json_f32(d.after)},
             {"lineSpacing", Json{{"rule", "multiple"}, {"value", base::json_f32(d.line)}}},
             {"keepNext", d.keep_next},
             {"keepLines", d.keep_lines},
             {"pageBreakBefore", d.page_break},
             {"widowControl", d.widow}};
  out.emplace_back("para.set", Json{{"props", std::move(props)}});
  // Only flags that differ from their opening value are sent, so resolved values the user left
  // alone are not written to the paragraph. Turning off just the second flag gives {"wordWrap":
  // false}.
  Json asian = Json::object();
  for (std::size_t i = 0; i < kAsianKeys.size(); ++i) {
    if (d.asian[i] != d.asian_opening[i]) asian[std::string(kAsianKeys[i])] = d.asian[i];
  }
  // With no flag changed the object is empty and the command is left out.
  if (!asian.empty()) out.emplace_back("para.asianTypography", std::move(asian));
  return out;
}

}  // namespace ui::dialogs

namespace ui::dialogs {

// Wraps the form for the shell; without a paragraph at the caret there is no dialog to open.
std::optional<Dialog> paragraph_state(App& app, std::uint8_t page) {
  std::optional<ParagraphDialog> form = dialogs::paragraph_form_from_document(app, page);
  if (!form) return std::nullopt;
  return Dialog{std::move(*form)};
}

// Draws one tab at a time, but all three edit the same state, so changes on a hidden tab are kept
// and sent too. True means the dialog is finished.
bool draw_page(App& app, toolkit::Ui& ui, ParagraphDialog& d) {
  constexpr float kMaxSpacingPoints = 1584;
  constexpr std::array<std::string_view, 3> kTabs = {"Indents and Spacing", "Line and Page Breaks", "Asian Typography"};
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    if (i > 0) ui.same_line();
    // The tab number is an index into kTabs. A number past the last one highlights no tab, while
    // the final branch below still draws the third tab's controls.
    if (ui.selectable(i18n::tr(kTabs[i]), d.tab == i, 0)) d.tab = static_cast<std::uint8_t>(i);
  }
  ui.separator();
  const std::string pt = " " + i18n::tr("pt");
  if (d.tab == 0) {
    section_heading(ui, "General");
    ui.label(i18n::tr("Direction:"));
    ui.same_line();
    if (ui.radio(i18n::tr("Right-to-left"), d.rtl)) d.rtl = true;
    ui.same_line();
    if (ui.radio(i18n::tr("Left-to-right"), !d.rtl)) d.rtl = false;
    ui.label(i18n::tr("Alignment:"));
    ui.same_line();
    std::vector<std::string> labels;
    const auto& kAlignments = dialogs::kParagraphAlignments;
    // Starts at "nothing picked", with the raw alignment name as the text to show. An alignment
    // missing from the table is thus still displayed, and it is sent unchanged unless the user
    // picks another.
    std::size_t index = kAlignments.size();
    std::string shown = d.align;
    for (std::size_t i = 0; i < kAlignments.size(); ++i) {
      labels.push_back(i18n::tr(kAlignments[i].second));
      if (kAlignments[i].first == d.align) {
        index = i;
        shown = labels.back();
      }
    }
    // The range test keeps the "nothing picked" index out of the table lookup. `d.align` gets the
    // command name, not the translated label.
    if (ui.combo("para_align", index, labels, 140, shown) && index < kAlignments.size()) {
      d.align = std::string(kAlignments[index].first);
    }
    section_heading(ui, "Indentation");
    // Indents may be negative, as a hanging first line needs, so these fields have no practical
    // limit. The spacing fields below do have one: 0 to 1584 points, and 0.5 to 5 for the line
    // multiple.
    constexpr float kUnlimited = std::numeric_limits<float>::max();
    ui.begin_grid("ind", 4, toolkit::Point{8, 4});
    ui.label(i18n::tr("Left:"));
    (void)ui.drag_float("left", d.left, 0.05F, -kUnlimited, kUnlimited, "\"");
    ui.label(i18n::tr("Right:"));
    (void)ui.drag_float("right", d.right, 0.05F, -kUnlimited, kUnlimited, "\"");
    ui.end_grid_row();
    ui.label(i18n::tr("First line:"));
    (void)ui.drag_float("first", d.first, 0.05F, -kUnlimited, kUnlimited, "\"");
    ui.end_grid_row();
    ui.end_grid();
    section_heading(ui, "Spacing");
    ui.begin_grid("sp", 4, toolkit::Point{8, 4});
    ui.label(i18n::tr("Before:"));
    (void)ui.drag_float("before", d.before, 1, 0, kMaxSpacingPoints, pt, 0);
    ui.label(i18n::tr("Line spacing:"));
    (void)ui.drag_float("line", d.line, 0.05F, 0.5F, 5, {});
    ui.end_grid_row();
    ui.label(i18n::tr("After:"));
    (void)ui.drag_float("after", d.after, 1, 0, kMaxSpacingPoints, pt, 0);
    ui.end_grid_row();
    ui.end_grid();
  } else if (d.tab == 1) {
    section_heading(ui, "Line and Page Breaks");
    (void)ui.checkbox(i18n::tr("Widow/Orphan control"), d.widow);
    (void)ui.checkbox(i18n::tr("Keep with next"), d.keep_next);
    (void)ui.checkbox(i18n::tr("Keep lines together"), d.keep_lines);
    (void)ui.checkbox(i18n::tr("Page break before"), d.page_break);
  } else {
    // The indexes into `d.asian` on this tab are positions in kAsianKeys, so reordering the keys
    // means changing them here as well.
    section_heading(ui, "Line breaking");
    (void)ui.checkbox(i18n::tr("Apply Asian line-breaking rules (kinsoku)"), d.asian[0]);
    // The label says the opposite of the stored flag: wrapping inside a word is allowed when
    // wordWrap is off. The checkbox therefore edits an inverted copy, which is written back
    // inverted when it changes.
    bool wrap_inside = !d.asian[1];
    if (ui.checkbox(i18n::tr("Allow Latin text to wrap in the middle of a word"), wrap_inside)) d.asian[1] = !wrap_inside;
    (void)ui.checkbox(i18n::tr("Allow hanging punctuation"), d.asian[2]);
    section_heading(ui, "Character Spacing");
    (void)ui.checkbox(i18n::tr("Compress punctuation at the start of a line"), d.asian[3]);
    (void)ui.checkbox(i18n::tr("Add space between Asian and Latin text"), d.asian[4]);
    (void)ui.checkbox(i18n::tr("Add space between Asian text and numbers"), d.asian[5]);
  }
  ui.add_space(6);
  // The press is only remembered here, so that the OK and Cancel row is drawn in this pass as
  // well.
  const bool tabs = ui.button(i18n::tr("Tabs\xE2\x80\xA6"));
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  // OK and the tabs button both go on to send the commands. Otherwise the dialog closes on Cancel
  // alone and changes nothing.
  if (!tabs && !answer.ok) return answer.cancel;
  // The commands run in list order with their results ignored. They come before the hand-over,
  // since the Tabs dialog is opened from the app's state and must find the edits already applied.
  for (auto& [id, params] : dialogs::paragraph_commands(d)) (void)app.run_command(id, std::move(params));
  // "Tabs…" hands over to the Tabs dialog of the paragraph as it now stands.
  if (tabs) app.dialog = Dialog::open("tabs", app);
  // The result is the same for OK and for the hand-over, and `d` is not read again once
  // `app.dialog` has been assigned.
  return true;
}

}  // namespace ui::dialogs
