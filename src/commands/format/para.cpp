// The paragraph and style table, the shared paragraph edit and the paragraph formatting
// commands: alignment, direction, indents, spacing, style shortcuts, shading, keep options,
// Asian typography, outline level, whole records and the Paragraph dialog.
#include "commands/format/para.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "commands/format/para_handlers.h"
#include "engine/json/props_para.h"

namespace commands::para {

namespace {

// Paragraph formatting over a column selection works on the block as it stands; the style
// commands beside it collapse the block as other edits do.
constexpr session::CommandFacts kFormats{.over_columns = session::ColumnRule::Formats};

// The column rule belongs to the row, not to the handler: "para.style" carries kFormats and
// "styles.apply" does not. A new paragraph formatting row has to name it, since a row that leaves
// it out takes the default.
constexpr CommandRow kParaRows[] = {
    {"para.alignLeft", "Align Left", "Home › Paragraph", "Mod+L", "{}", nullptr, &align_left, true, kFormats},
    {"para.alignCenter", "Center", "Home › Paragraph", "Mod+E", "{}", nullptr, &align_center, true, kFormats},
    {"para.alignRight", "Align Right", "Home › Paragraph", "Mod+R", "{}", nullptr, &align_right, true, kFormats},
    {"para.justify", "Justify", "Home › Paragraph", "Mod+J", "{}", nullptr, &justify, true, kFormats},
    {"para.distribute", "Distributed", "Home › Paragraph", "Mod+Shift+J", "{}", nullptr, &distribute, true, kFormats},
    {"para.align", "Alignment", "Home › Paragraph", "",
     R"~({"value": "left|center|right|justify|distribute (as seen on the page) | start|end (reading direction)"})~",
     nullptr, &align, true, kFormats},
    {"para.rtl", "Right-to-Left Text Direction", "Home › Paragraph", "",
     R"({"value"?: bool (false = left to right)})", nullptr, &rtl, true, kFormats},
    {"para.ltr", "Left-to-Right Text Direction", "Home › Paragraph", "",
     R"({"value"?: bool (false = right to left)})", nullptr, &ltr, true, kFormats},
    {"para.indent", "Increase Indent", "Home › Paragraph", "Mod+M", "{}", nullptr, &indent, true, kFormats},
    {"para.outdent", "Decrease Indent", "Home › Paragraph", "Mod+Shift+M", "{}", nullptr, &outdent, true, kFormats},
    {"para.hangingIndent", "Hanging Indent", "Home › Paragraph › Paragraph", "Mod+T", "{}", nullptr,
     &hanging_indent, true, kFormats},
    {"para.removeHanging", "Reduce Hanging Indent", "Home › Paragraph › Paragraph", "Mod+Shift+T", "{}",
     nullptr, &remove_hanging, true, kFormats},
    {"para.indents", "Indents", "Layout › Paragraph", "",
     R"({"left"?: pt, "right"?: pt, "firstLine"?: pt (negative = hanging)})", nullptr, &indents, true, kFormats},
    {"para.lineSpacing", "Line and Paragraph Spacing", "Home › Paragraph", "",
     R"({"value": number (multiple) } | {"atLeast": pt} | {"exactly": pt})", nullptr, &line_spacing, true, kFormats},
    {"para.single", "Single Spacing", "Home › Paragraph › Line Spacing", "Mod+1", "{}", nullptr, &single, true,
     kFormats},
    {"para.double", "Double Spacing", "Home › Paragraph › Line Spacing", "Mod+2", "{}", nullptr,
     &double_spacing, true, kFormats},
    {"para.oneAndHalf", "1.5 Line Spacing", "Home › Paragraph › Line Spacing", "Mod+5", "{}", nullptr,
     &one_and_half, true, kFormats},
    {"para.spacing", "Paragraph Spacing", "Layout › Paragraph", "", R"({"before"?: pt, "after"?: pt})",
     nullptr, &spacing, true, kFormats},
    {"para.addSpaceBefore", "Add Space Before Paragraph", "Home › Paragraph › Line Spacing", "Mod+0", "{}",
     nullptr, &add_space_before, true, kFormats},
    {"para.removeSpaceAfter", "Remove Space After Paragraph", "Home › Paragraph › Line Spacing", "", "{}",
     nullptr, &remove_space_after, true, kFormats},
    {"para.style", "Apply Style", "Home › Styles", "", R"({"style": string (name or id)})", nullptr,
     &apply_style, true, kFormats},
    {"para.normal", "Normal Style", "Home › Styles", "Mod+Shift+N", "{}", nullptr, &style_normal, true, kFormats},
    {"para.heading1", "Heading 1", "Home › Styles", "Mod+Alt+1", "{}", nullptr, &style_heading1, true, kFormats},
    {"para.heading2", "Heading 2", "Home › Styles", "Mod+Alt+2", "{}", nullptr, &style_heading2, true, kFormats},
    {"para.heading3", "Heading 3", "Home › Styles", "Mod+Alt+3", "{}", nullptr, &style_heading3, true, kFormats},
    {"para.bullets", "Bullets", "Home › Paragraph", "Mod+Shift+L",
     R"({"kind"?: "bullet" | single char, "off"?: bool})", nullptr, &bullets, true, kFormats},
    {"para.numbering", "Numbering", "Home › Paragraph", "",
     R"({"kind"?: "numbered|numberedParen|upperLetter|lowerLetter|lowerRoman|outline", "off"?: bool})",
     nullptr, &numbering, true, kFormats},
    {"para.multilevel", "Multilevel List", "Home › Paragraph", "", R"({"kind"?: "legal|outline"})", nullptr,
     &multilevel, true, kFormats},
    {"para.listLevel", "Change List Level", "Home › Paragraph › Bullets", "", R"({"level": 0-8})", nullptr,
     &list_level, true, kFormats},
    {"para.restartNumbering", "Restart at 1", "Home › Paragraph › Numbering", "", "{}", nullptr,
     &restart_numbering, true, kFormats},
    {"para.shading", "Shading", "Home › Paragraph", "", R"({"color": "RRGGBB" | null})", nullptr, &shading,
     true, kFormats},
    {"para.borders", "Borders", "Home › Paragraph", "",
     R"({"kind": "bottom|top|left|right|none|all|outside|inside|horizontalLine", "width"?: pt, "color"?: "RRGGBB", "style"?: "single|double|dotted|dashed|thick|triple|dotDash|wave", "sides"?: Sides} where Sides = {"top"|"left"|"bottom"|"right"|"between": {"style"?, "width"?: pt, "color"?: "RRGGBB"} | null}: exactly these sides (others off), instead of `kind`)",
     nullptr, &borders, true, kFormats},
    {"para.sort", "Sort", "Home › Paragraph", "", R"({"descending"?: bool})", nullptr, &sort, true, kFormats},
    {"para.keepNext", "Keep with Next", "Home › Paragraph › Line and Page Breaks", "", "{}", nullptr,
     &keep_next, true, kFormats},
    {"para.keepLines", "Keep Lines Together", "Home › Paragraph › Line and Page Breaks", "", "{}", nullptr,
     &keep_lines, true, kFormats},
    {"para.pageBreakBefore", "Page Break Before", "Home › Paragraph › Line and Page Breaks", "", "{}",
     nullptr, &page_break_before, true, kFormats},
    {"para.widowControl", "Widow/Orphan Control", "Home › Paragraph › Line and Page Breaks", "", "{}",
     nullptr, &widow_control, true, kFormats},
    {"para.asianTypography", "Asian Typography", "Home › Paragraph › Asian Typography", "",
     R"({"kinsoku"?: bool (East Asian line-breaking rules), "wordWrap"?: bool (false: Latin words may break at any character), "overflowPunct"?: bool (hanging punctuation), "topLinePunct"?: bool (compress punctuation at the start of a line), "autoSpaceDE"?: bool (space between Asian and Latin text), "autoSpaceDN"?: bool (space between Asian text and numbers)} — flags left out stay as they are; returns the flags at the caret)",
     nullptr, &asian_typography, true, kFormats},
    {"para.tabs", "Tabs", "Home › Paragraph › Paragraph", "",
     R"({"tabs"?: [TabStop] (replace the direct stops), "set"?: [TabStop], "clear"?: [pt], "clearAll"?: bool, "default"?: pt} where TabStop = {"pos": pt, "align"?: "left|center|right|decimal|bar", "leader"?: "none|dot|hyphen|underscore|middleDot"})",
     nullptr, &tabs, true, kFormats},
    {"para.outlineLevel", "Outline Level", "Home › Paragraph › Paragraph", "", "{}", nullptr, &outline_level,
     true, kFormats},
    {"para.set", "Set Paragraph Formatting", "Home › Paragraph › Paragraph", "", R"({"props": ParaProps})",
     nullptr, &set, true, kFormats},
    {"para.dialog", "Paragraph Settings", "Home › Paragraph", "", "{}", nullptr, &dialog, false, kFormats},
    {"styles.create", "Create a Style", "Home › Styles", "",
     R"({"name": string, "basedOn"?: string, "fromSelection"?: bool})", nullptr, &styles_create, true},
    {"styles.modify", "Modify Style", "Home › Styles", "",
     R"({"style": string, "chr"?: CharProps, "para"?: ParaProps, "name"?: string, "next"?: string})", nullptr,
     &styles_modify, true},
    {"styles.updateToMatch", "Update Style to Match Selection", "Home › Styles", "", R"({"style"?: string})",
     nullptr, &styles_update_to_match, true},
    {"styles.delete", "Delete Style", "Home › Styles", "",
     R"({"style": string (name or id; custom styles only)})", nullptr, &styles_delete, true},
    {"styles.manage", "Manage Styles", "Home › Styles", "",
     R"({"sort"?: "recommended|alphabetical"} → [{id, name, type: "paragraph|character|linked|table", builtIn, inGallery, hidden, basedOn, priority, format}])",
     nullptr, &styles_manage, false},
    {"styles.setVisibility", "Show or Hide Style", "Home › Styles", "",
     R"({"style": string, "gallery"?: bool (Styles gallery, w:qFormat), "hidden"?: bool (hidden from style lists, w:semiHidden)})",
     nullptr, &styles_set_visibility, true},
    {"styles.list", "Styles", "Home › Styles", "", "{}", nullptr, &styles_list, false},
    {"styles.pane", "Styles Pane", "Home › Styles", "Mod+Alt+Shift+S", "{}", nullptr, &styles_pane, false},
    {"styles.apply", "Apply Styles", "Home › Styles", "Mod+Shift+S", R"({"style"?: string (name or id)})",
     nullptr, &styles_apply, false},
    {"styles.addToGallery", "Add to Style Gallery", "Home › Styles", "", "{}", nullptr,
     &styles_add_to_gallery, true},
    {"para.setNumberingValue", "Set Numbering Value", "Home › Paragraph › Numbering", "",
     R"({"value": n})", nullptr, &set_numbering_value, true, kFormats},
    {"para.defineBullet", "Define New Bullet", "Home › Paragraph › Bullets", "",
     R"({"char": string})", nullptr, &define_bullet, true, kFormats},
    {"para.defineNumber", "Define New Number Format", "Home › Paragraph › Numbering", "",
     R"({"format": "decimal|upperRoman|lowerLetter…", "text"?: "%1.", "start"?: n})", nullptr,
     &define_number, true, kFormats},
};

// In points. It serves both as the step of the left indent and as the depth of the hanging first
// line, which is what keeps the first line in place when the two change together.
constexpr float kHangingStep = 36;
// Indents are held between minus and plus this many points.
constexpr float kIndentBound = 1584;
// Spacing shares the number but not the range: its lower end is 0, or kExactlyMin for an exact
// line height.
constexpr float kSpacingBound = 1584;
// An exact height of 0 would leave lines no room, so the smallest one stays above it.
constexpr float kExactlyMin = 0.7f;
// This bound and the next are factors of the line height, not points.
constexpr float kMultipleMin = 0.06f;
constexpr float kMultipleMax = 132;
// The amounts that add_space_before and remove_space_after put in when the caret paragraph has no
// space there.
constexpr float kAddedSpaceBefore = 12;
constexpr float kAddedSpaceAfter = 8;
// Passed to level_member as the cap, so a request for 12 is stored as 9.
constexpr std::uint32_t kMaxOutlineLevel = 9;

// Where the alignment of each paragraph comes from.
enum class AlignRequest : std::uint8_t { VisualLeft, VisualRight, Reset, Fixed };

// Stores the request in every selected paragraph: visual sides turn by the paragraph's own
// direction when it has one, else by the caret paragraph's.
Reply apply_alignment(Session& s, AlignRequest request, doc::Align fixed, bool caret_rtl) {
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    // One selection may mix directions, so the side is settled for each paragraph. A direction
    // that comes only from the paragraph's style is not looked up; the caret's stands in for it.
    const bool rtl = p.bidi.value_or(caret_rtl);
    switch (request) {
      case AlignRequest::VisualLeft:
        // The stored value follows the reading direction: Left is where reading starts. In a
        // right-to-left paragraph the left side of the page is therefore stored as Right.
        p.align = rtl ? doc::Align::Right : doc::Align::Left;
        break;
      case AlignRequest::VisualRight:
        p.align = rtl ? doc::Align::Left : doc::Align::Right;
        break;
      case AlignRequest::Reset:
        // Writes Left outright instead of clearing the field, so an alignment given by the style
        // does not come back.
        p.align = doc::Align::Left;
        break;
      case AlignRequest::Fixed:
        p.align = fixed;
        break;
    }
  });
}

Reply set_line_spacing(Session& s, doc::LineSpacing spacing) {
  // The whole value is replaced, kind and number together, so going from an exact height to a
  // multiple leaves nothing of the former.
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.lineSpacing = spacing; });
}

Reply run_style_shortcut(Session& s, std::string_view id) {
  // Going through apply_style gives the shortcut keys the same behavior and the same errors as
  // "para.style" with that id.
  return apply_style(s, base::Json{{"style", std::string(id)}});
}

// A keep option: "value" when it is a boolean, else the opposite of the caret paragraph's
// own direct field (true when unset).
Reply toggle_flag(Session& s, const base::Json& params, std::optional<bool> doc::ParaProps::*field) {
  std::optional<bool> value = optional_bool(params, "value");
  if (!value) {
    const doc::Paragraph* p = s.doc.para_at(s.selection.focus.story, s.selection.focus.path);
    // The new value is settled once, from the caret paragraph, before the edit. A mixed selection
    // therefore ends up uniform: with the caret in a paragraph that has the flag, it goes off
    // everywhere, even where it was unset. Flipping each paragraph by itself would only swap the
    // mixture.
    value = !(p != nullptr && (p->props.*field).value_or(false));
  }
  return apply_to_paragraphs(s, [&](doc::ParaProps& props) { props.*field = *value; });
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kParaRows); }

// ---- Member readers ----

std::optional<std::uint32_t> level_member(const base::Json& params, std::string_view key,
                                          std::uint32_t cap) {
  const base::Json* v = param(params, key);
  // Absent, non-numeric, negative and non-finite values all come back as none, while too large
  // ones are capped. Callers can thus treat none as "not given" without an error path.
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // The unsigned test has to come first, since is_number_integer also holds for unsigned numbers.
  // One above the signed 64-bit range would turn negative in the next branch and be dropped
  // instead of capped. The minimum is taken in 64 bits, before narrowing.
  if (v->is_number_unsigned()) return static_cast<std::uint32_t>(std::min<std::uint64_t>(v->get<std::uint64_t>(), cap));
  if (v->is_number_integer()) {
    const std::int64_t n = v->get<std::int64_t>();
    if (n < 0) return std::nullopt;
    return static_cast<std::uint32_t>(std::min<std::int64_t>(n, cap));
  }
  const double d = v->get<double>();
  // A negative fraction is refused too: -0.5 gives none, not 0.
  if (!std::isfinite(d) || d < 0) return std::nullopt;
  // Rounding down and capping happen on the double, because converting a double outside the 32-bit
  // range to an integer is undefined. With a cap of 9, 2.9 gives 2 and 1e12 gives 9.
  return static_cast<std::uint32_t>(std::min(std::floor(d), static_cast<double>(cap)));
}

// ---- Shared edits ----

doc::EffectiveParaFormat focus_para_format(const Session& s) {
  const doc::Paragraph* p = s.doc.para_at(s.selection.focus.story, s.selection.focus.path);
  // Without a paragraph at the focus an empty record is resolved, so callers get a full format and
  // need no null test. The result includes what the style chain gives, unlike the direct fields
  // that toggle_flag reads.
  return s.doc.styles.resolve_para(p != nullptr ? p->props : doc::ParaProps{});
}

// Turns one alignment button into a request, judged from the caret paragraph alone, and applies it
// to the whole selection. Pressing a button whose alignment is already on goes back to the
// reading-start side, so Center on a centered caret paragraph stores Left everywhere.
Reply align_toggle(Session& s, doc::Align side) {
  const doc::EffectiveParaFormat caret = focus_para_format(s);
  const bool rtl = caret.bidi;
  AlignRequest request = AlignRequest::Fixed;
  if (side == doc::Align::Left) {
    // In right-to-left text, stored Right is what appears on the left, so Left is already on and
    // the press resets it. In left-to-right text Left is itself the reset state, and pressing it
    // again changes nothing.
    request = rtl && caret.align == doc::Align::Right ? AlignRequest::Reset : AlignRequest::VisualLeft;
  } else if (side == doc::Align::Right && rtl) {
    // Right in right-to-left text is the reading-start side, stored as Left, so there is nothing
    // to toggle. This test has to come before the next one: there a stored Right, which appears on
    // the left, would be taken for the button already being on.
    request = AlignRequest::VisualRight;
  } else if (caret.align == side) {
    // Reached for Right in left-to-right text and for center, justify and distribute in both
    // directions. The last three have no side, so their stored value can be compared as it stands.
    request = AlignRequest::Reset;
  } else if (side == doc::Align::Right) {
    // Sent as a side of the page and not as a fixed value, so that right-to-left paragraphs in the
    // same selection also move to the right.
    request = AlignRequest::VisualRight;
  }
  // The side matters only for a Fixed request, which by now means center, justify or distribute.
  return apply_alignment(s, request, side, rtl);
}

// ---- Handlers ----

Reply align_left(Session& s, const base::Json&) { return align_toggle(s, doc::Align::Left); }
Reply align_center(Session& s, const base::Json&) { return align_toggle(s, doc::Align::Center); }
Reply align_right(Session& s, const base::Json&) { return align_toggle(s, doc::Align::Right); }
Reply justify(Session& s, const base::Json&) { return align_toggle(s, doc::Align::Justify); }
Reply distribute(Session& s, const base::Json&) { return align_toggle(s, doc::Align::Distribute); }

// Unlike the buttons this sets and never toggles: sending "center" twice leaves the text centered.
Reply align(Session& s, const base::Json& params) {
  const std::optional<std::string> value = optional_str(params, "value");
  if (!value) return fail(CommandError::bad_params("`value` (string) is required"));
  struct Choice {
    std::string_view text;
    AlignRequest request;
    // Read only when the request is Fixed; for the visual sides apply_alignment works out the
    // value itself.
    doc::Align fixed;
  };
  // "left" and "right" mean sides of the page and turn with the direction, while "start" and "end"
  // are stored as they are. In a right-to-left paragraph "left" stores Right and "start" stores
  // Left. "both" is a second name for justify.
  static constexpr Choice kChoices[] = {
      {"left", AlignRequest::VisualLeft, doc::Align::Left},
      {"right", AlignRequest::VisualRight, doc::Align::Right},
      {"center", AlignRequest::Fixed, doc::Align::Center},
      {"justify", AlignRequest::Fixed, doc::Align::Justify},
      {"both", AlignRequest::Fixed, doc::Align::Justify},
      {"distribute", AlignRequest::Fixed, doc::Align::Distribute},
      {"start", AlignRequest::Fixed, doc::Align::Left},
      {"end", AlignRequest::Fixed, doc::Align::Right},
  };
  const auto it = std::ranges::find(kChoices, *value, &Choice::text);
  // The match is exact, case included, and an unknown word is refused before any paragraph
  // changes.
  if (it == std::end(kChoices)) {
    return fail(CommandError::bad_params(fmt::format("unknown alignment `{}`", *value)));
  }
  return apply_alignment(s, it->request, it->fixed, focus_para_format(s).bidi);
}

Reply rtl(Session& s, const base::Json& params) {
  // Without a value the command switches the direction on; it is no toggle, so a second call
  // changes nothing.
  const bool value = optional_bool(params, "value").value_or(true);
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.bidi = value; });
}

Reply ltr(Session& s, const base::Json& params) {
  const bool value = optional_bool(params, "value").value_or(true);
  // Stores an explicit false instead of clearing the field, so it also holds against a style that
  // sets right-to-left.
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.bidi = !value; });
}

Reply hanging_indent(Session& s, const base::Json&) {
  return apply_to_paragraphs(s, [](doc::ParaProps& p) {
    // An unset indent counts as 0. From 18 pt the left indent goes to 54 and the first line starts
    // at 54 - 36 = 18, where the paragraph began before. Calling it again gives 90, with the first
    // line still 36 to the left of that.
    p.indentLeft = p.indentLeft ? *p.indentLeft + kHangingStep : kHangingStep;
    p.indentFirst = -kHangingStep;
  });
}

Reply remove_hanging(Session& s, const base::Json&) {
  return apply_to_paragraphs(s, [](doc::ParaProps& p) {
    // The indent stops at 0 instead of going negative: 54 becomes 18, and 18 becomes 0. The zero
    // is stored even where the field was unset, so it overrides an indent from the style.
    p.indentLeft = p.indentLeft ? std::max(*p.indentLeft - kHangingStep, 0.0f) : 0.0f;
    p.indentFirst = 0.0f;
  });
}

Reply indents(Session& s, const base::Json& params) {
  // All three are read once, before the edit. A member left out stays empty, and its field is then
  // skipped in every paragraph.
  const std::optional<float> left = optional_f32(params, "left");
  const std::optional<float> right = optional_f32(params, "right");
  const std::optional<float> first = optional_f32(params, "firstLine");
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    if (left) p.indentLeft = std::clamp(*left, -kIndentBound, kIndentBound);
    if (right) p.indentRight = std::clamp(*right, -kIndentBound, kIndentBound);
    // Negative values are allowed for all three; for the first line they make a hanging indent.
    // The bounds apply to each field separately, not to their sum.
    if (first) p.indentFirst = std::clamp(*first, -kIndentBound, kIndentBound);
  });
}

Reply line_spacing(Session& s, const base::Json& params) {
  // The members are tried in a fixed order, so "atLeast" wins over "exactly", and both win over
  // "value". Only when the first two are missing does a missing "value" become an error.
  if (const std::optional<float> at_least = optional_f32(params, "atLeast")) {
    // Zero is allowed here, since a minimum height of 0 still lets the line grow with its text.
    return set_line_spacing(s, doc::LineSpacing::at_least(std::clamp(*at_least, 0.0f, kSpacingBound)));
  }
  if (const std::optional<float> exactly = optional_f32(params, "exactly")) {
    return set_line_spacing(s, doc::LineSpacing::exactly(std::clamp(*exactly, kExactlyMin, kSpacingBound)));
  }
  CommandResult<float> value = require_f32(params, "value");
  if (!value) return fail(value.error());
  // Out-of-range factors are pulled in, not refused: 0 becomes 0.06 and 200 becomes 132.
  return set_line_spacing(s, doc::LineSpacing::multiple(std::clamp(*value, kMultipleMin, kMultipleMax)));
}

Reply single(Session& s, const base::Json&) { return set_line_spacing(s, doc::LineSpacing::multiple(1)); }
Reply double_spacing(Session& s, const base::Json&) {
  return set_line_spacing(s, doc::LineSpacing::multiple(2));
}
Reply one_and_half(Session& s, const base::Json&) {
  return set_line_spacing(s, doc::LineSpacing::multiple(1.5f));
}

Reply spacing(Session& s, const base::Json& params) {
  const std::optional<float> before = optional_f32(params, "before");
  const std::optional<float> after = optional_f32(params, "after");
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    // Negative space is raised to 0, and a member left out keeps each paragraph's own value.
    if (before) p.spaceBefore = std::clamp(*before, 0.0f, kSpacingBound);
    if (after) p.spaceAfter = std::clamp(*after, 0.0f, kSpacingBound);
  });
}

Reply add_space_before(Session& s, const base::Json&) {
  // A toggle on the space in force, style included. With 6 pt before, the first call stores 0 and
  // the next 12; the 6 does not return. The choice is made once, from the caret paragraph, so the
  // whole selection gets one value.
  const float value = focus_para_format(s).spaceBefore > 0 ? 0.0f : kAddedSpaceBefore;
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.spaceBefore = value; });
}

Reply remove_space_after(Session& s, const base::Json&) {
  // The counterpart for the space after: any space there goes to 0, and a caret paragraph without
  // one gets 8 pt. Storing 0 instead of clearing the field is what removes space that comes from
  // the style.
  const float value = focus_para_format(s).spaceAfter > 0 ? 0.0f : kAddedSpaceAfter;
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.spaceAfter = value; });
}

Reply style_normal(Session& s, const base::Json&) { return run_style_shortcut(s, "Normal"); }
// The shortcuts pass the style's id, which is written without the space of its title.
Reply style_heading1(Session& s, const base::Json&) { return run_style_shortcut(s, "Heading1"); }
Reply style_heading2(Session& s, const base::Json&) { return run_style_shortcut(s, "Heading2"); }
Reply style_heading3(Session& s, const base::Json&) { return run_style_shortcut(s, "Heading3"); }

Reply shading(Session& s, const base::Json& params) {
  const std::optional<std::string> text = optional_str(params, "color");
  // A missing color and one that does not parse both give an empty value, and assigning that below
  // clears the paragraph's direct shading.
  const std::optional<doc::Rgb> color = text ? doc::parse_hex_color(*text) : std::nullopt;
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.shading = color; });
}

Reply keep_next(Session& s, const base::Json& params) {
  // The pointer to the member is all that sets the four keep options apart; toggle_flag does the
  // reading and the edit.
  return toggle_flag(s, params, &doc::ParaProps::keepNext);
}
Reply keep_lines(Session& s, const base::Json& params) {
  return toggle_flag(s, params, &doc::ParaProps::keepLines);
}
Reply page_break_before(Session& s, const base::Json& params) {
  return toggle_flag(s, params, &doc::ParaProps::pageBreakBefore);
}
Reply widow_control(Session& s, const base::Json& params) {
  return toggle_flag(s, params, &doc::ParaProps::widowControl);
}

// Serves as both setter and query: it stores the flags that were given, then answers all six as
// they stand at the caret.
Reply asian_typography(Session& s, const base::Json& params) {
  using Flag = std::optional<bool> doc::ParaProps::*;
  struct Member {
    std::string_view key;
    Flag field;
  };
  // Ties each JSON key to its field. A new flag needs a row here and an entry in the answer below.
  static constexpr Member kMembers[] = {
      {"kinsoku", &doc::ParaProps::kinsoku},         {"wordWrap", &doc::ParaProps::wordWrap},
      {"overflowPunct", &doc::ParaProps::overflowPunct}, {"topLinePunct", &doc::ParaProps::topLinePunct},
      {"autoSpaceDE", &doc::ParaProps::autoSpaceDE}, {"autoSpaceDN", &doc::ParaProps::autoSpaceDN},
  };
  std::vector<std::pair<Flag, bool>> given;
  for (const Member& m : kMembers) {
    // A false counts as given. Only absent flags are left out, which is what lets them stay as
    // they are.
    if (const std::optional<bool> v = optional_bool(params, m.key)) given.emplace_back(m.field, *v);
  }
  // With no flag given no edit is run, so a plain query leaves the paragraphs untouched and still
  // gets the selection reply to build on.
  Reply reply = given.empty() ? Reply(selection_reply(s)) : apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    for (const auto& [field, value] : given) p.*field = value;
  });
  // A refused edit is returned as it is, since there is no reply object to add the flags to.
  if (!reply) return reply;
  // Read after the edit, so the answer shows the new state. It is the effective format, so flags
  // that the paragraph leaves unset show what its styles give.
  const doc::EffectiveParaFormat f = focus_para_format(s);
  (*reply)["asianTypography"] = base::Json{
      {"kinsoku", f.kinsoku},           {"wordWrap", f.wordWrap},       {"overflowPunct", f.overflowPunct},
      {"topLinePunct", f.topLinePunct}, {"autoSpaceDE", f.autoSpaceDe}, {"autoSpaceDN", f.autoSpaceDn},
  };
  return reply;
}

Reply outline_level(Session& s, const base::Json& params) {
  // None here covers both a missing level and an unusable one such as -1 or a string.
  const std::optional<std::uint32_t> level = level_member(params, "level", kMaxOutlineLevel);
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    if (level) {
      p.outlineLevel = static_cast<std::uint8_t>(*level);
    } else {
      // Clearing the field, instead of storing a number, lets the level from the paragraph's style
      // apply again.
      p.outlineLevel.reset();
    }
  });
}

Reply set(Session& s, const base::Json& params) {
  const base::Json* given = param(params, "props");
  // A missing member reaches the reader as a null value, so the reader alone decides what is
  // accepted and words the error.
  json::Result<doc::ParaProps> props = json::from_value_para_props(given != nullptr ? *given : base::Json());
  if (!props) return fail(CommandError::bad_params(props.error().display()));
  // The record is parsed once, before the edit, so a bad one is refused with no paragraph changed.
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.overlay(*props); });
}

Reply dialog(Session& s, const base::Json&) {
  // Nothing in the document changes; the request is queued on the session for the user interface
  // to open the dialog.
  s.ui_requests.push_back(base::Json{{"open", "paragraph"}});
  return selection_reply(s);
}

}  // namespace commands::para
