// The character-format commands that toggle or step a property: the fourteen toggles, the
// underline commands, font family, font size and the size steps.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "doc/char_props.h"
#include "commands/command_kit.h"
#include "commands/format/format.h"
#include "commands/command_kit_format.h"

namespace engine::cmd::format {
namespace {

using doc::CharProps;
using doc::EffectiveCharFormat;

// Limits in points. A size request outside them is refused, while the step commands are clamped to
// them, so growing at 1638 or shrinking at 1 leaves the size where it is.
constexpr float kMinSize = 1;
constexpr float kMaxSize = 1638;
// Counts UTF-8 bytes, not characters: a name written in three-byte characters can have at most 42
// of them.
constexpr std::size_t kMaxFontNameBytes = 128;

// Must stay in ascending order: growing takes the first larger entry from the front, shrinking the
// first smaller one from the back.
constexpr std::array<float, 17> kSizeLadder{8, 9, 10, 10.5f, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The boolean under "value", when it is one.
std::optional<bool> value_param(const base::Json& params) {
  // A "value" of another type, such as 1 or "true", counts as absent, so the caller falls back to
  // looking at the selection.
  const base::Json* v = param(params, "value");
  if (v != nullptr && v->is_boolean()) return v->get<bool>();
  return std::nullopt;
}

// True for an empty list, which a toggle would read as already on and answer by switching off.
template <class Test>
bool all_on(const std::vector<EffectiveCharFormat>& entries, Test test) {
  return std::all_of(entries.begin(), entries.end(), test);
}

// Pairs the test that reads a property from an effective format with the function that writes it
// into a CharProps. The table below is indexed by the numeric value of ToggleKind, so a new kind
// needs its row at the same position.
struct Toggle {
  bool (*is_on)(const EffectiveCharFormat&);
  void (*write)(CharProps&, bool on);
};

// One row per toggle command, in the order of `ToggleKind`.
constexpr Toggle kToggles[] = {
    {[](const EffectiveCharFormat& f) { return f.bold; }, &set_bold},
    {[](const EffectiveCharFormat& f) { return f.italic; }, &set_italic},
    {[](const EffectiveCharFormat& f) { return f.strike; }, &set_strike},
    {[](const EffectiveCharFormat& f) { return f.doubleStrike; }, &set_double_strike},
    {[](const EffectiveCharFormat& f) { return f.border.has_value() && f.border->is_visible(); }, &set_char_border},
    {[](const EffectiveCharFormat& f) { return f.vertAlign == doc::VertAlign::Subscript; }, &set_subscript},
    {[](const EffectiveCharFormat& f) { return f.vertAlign == doc::VertAlign::Superscript; }, &set_superscript},
    {[](const EffectiveCharFormat& f) { return f.caps; }, &set_caps},
    {[](const EffectiveCharFormat& f) { return f.smallCaps; }, &set_small_caps},
    {[](const EffectiveCharFormat& f) { return f.hidden; }, &set_hidden},
    {[](const EffectiveCharFormat& f) { return f.outline; }, &set_outline},
    {[](const EffectiveCharFormat& f) { return f.shadow; }, &set_shadow},
    {[](const EffectiveCharFormat& f) { return f.emboss; }, &set_emboss},
    {[](const EffectiveCharFormat& f) { return f.engrave; }, &set_engrave},
};

// Writes the size, clamped, and drops its complex-script twin.
Reply set_size(Session& s, float size) {
  // Needed for the steps, which can overshoot: 1638 + 1 comes back as 1638, and 1 - 1 comes back
  // as 1.
  const float clamped = std::clamp(size, kMinSize, kMaxSize);
  return apply_to_selection(s, [clamped](CharProps& c) {
    c.size = clamped;
    c.sizeCs.reset();
  });
}

// Needs at least one entry in the list. With mixed sizes the first run decides, and the steps then
// give that one result to the whole selection: runs of 10 and 20 points both become 11 after
// growing by a point.
float current_size(const Session& s) { return selection_run_formats(s).front().size; }

}  // namespace

// Unsetting the twin keeps an earlier complex-script value from staying behind and disagreeing
// with the new one.
void set_bold(CharProps& c, bool on) {
  c.bold = on;
  c.boldCs.reset();
}
void set_italic(CharProps& c, bool on) {
  c.italic = on;
  c.italicCs.reset();
}
void set_strike(CharProps& c, bool on) { c.strike = on; }
void set_double_strike(CharProps& c, bool on) { c.doubleStrike = on; }
// Off leaves no direct value at all, unlike the boolean setters, which store an explicit false.
void set_char_border(CharProps& c, bool on) {
  if (on) {
    c.border = doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0};
  } else {
    c.border.reset();
  }
}
// Subscript and superscript share one field, so turning either on replaces the other, and turning
// either off goes to the baseline whichever was set.
void set_subscript(CharProps& c, bool on) { c.vertAlign = on ? doc::VertAlign::Subscript : doc::VertAlign::Baseline; }
void set_superscript(CharProps& c, bool on) {
  c.vertAlign = on ? doc::VertAlign::Superscript : doc::VertAlign::Baseline;
}
void set_caps(CharProps& c, bool on) { c.caps = on; }
void set_small_caps(CharProps& c, bool on) { c.smallCaps = on; }
void set_hidden(CharProps& c, bool on) { c.hidden = on; }
void set_outline(CharProps& c, bool on) { c.outline = on; }
void set_shadow(CharProps& c, bool on) { c.shadow = on; }
void set_emboss(CharProps& c, bool on) { c.emboss = on; }
void set_engrave(CharProps& c, bool on) { c.engrave = on; }

// An explicit value wins over the current state. Without one, a selection of one bold and one
// plain run is not all bold, so both become bold; the next call finds all of it bold and turns it
// off.
Reply toggle(Session& s, const base::Json& params, ToggleKind kind) {
  const Toggle& t = kToggles[static_cast<std::size_t>(kind)];
  bool on;
  if (auto v = value_param(params)) {
    on = *v;
  } else {
    // Decided once, before the edit starts, so mixed runs end up alike instead of each being
    // inverted.
    on = !all_on(selection_run_formats(s), t.is_on);
  }
  return apply_to_selection(s, [&t, on](CharProps& c) { t.write(c, on); });
}

// A style name is looked at first, then the boolean, and the selection's own state only when
// neither is given.
Reply underline(Session& s, const base::Json& params) {
  const std::optional<bool> value = value_param(params);
  doc::Underline style;
  if (auto name = optional_str(params, "style")) {
    style = doc::underline_from_ooxml(*name);
    // False beats a style given with it, so {"style": "double", "value": false} removes the
    // underline. An absent value does not compare equal to false and leaves the style alone.
    if (value == false) style = doc::Underline::None;
  } else if (value) {
    style = *value ? doc::Underline::Single : doc::Underline::None;
  } else {
    // Any underline kind counts as on. A mix of double and wavy runs is therefore cleared, while
    // one run without underline makes the whole selection single.
    const bool all = all_on(selection_run_formats(s),
                            [](const EffectiveCharFormat& f) { return f.underline != doc::Underline::None; });
    style = all ? doc::Underline::None : doc::Underline::Single;
  }
  return apply_to_selection(s, [style](CharProps& c) { c.underline = style; });
}

// Passing a style skips the on/off test, so repeating the command sets double again and does not
// remove it.
Reply double_underline(Session& s, const base::Json&) {
  return underline(s, base::Json{{"style", "double"}});
}

Reply word_underline(Session& s, const base::Json&) { return underline(s, base::Json{{"style", "words"}}); }

Reply font(Session& s, const base::Json& params) {
  auto name = require_str(params, "name");
  if (!name) return fail(name.error());
  const std::string trimmed(doc::trim_white_space(*name));
  // Checked after trimming, so a name of blanks alone is refused and outer blanks do not use up
  // the length limit.
  if (trimmed.empty() || trimmed.size() > kMaxFontNameBytes) return fail(CommandError::bad_params("bad font name"));
  return apply_to_selection(s, [&trimmed](CharProps& c) {
    c.font = trimmed;
    c.fontCs = trimmed;
  });
}

Reply size(Session& s, const base::Json& params) {
  auto size = require_f32(params, "size");
  if (!size) return fail(size.error());
  if (*size < kMinSize || *size > kMaxSize) return fail(CommandError::bad_params("size must be between 1 and 1638"));
  // Rounds to the nearest half point: 10.3 doubles to 20.6, rounds to 21 and gives 10.5. Both
  // limits are whole numbers, so rounding cannot leave the range already checked.
  const float rounded = std::round(*size * 2.0f) / 2.0f;
  return set_size(s, rounded);
}

Reply step_font_size(Session& s, bool grow) {
  const float current = current_size(s);
  float next;
  if (grow) {
    // The 0.01 margin keeps a size that is a hair off a ladder entry from stepping onto that same
    // entry: 10.995 goes to 12, not 11.
    const auto it = std::find_if(kSizeLadder.begin(), kSizeLadder.end(),
                                 [current](float l) { return l > current + 0.01f; });
    // Beyond the ladder the next multiple of ten is used: 72 gives 80 and 85 gives 90.
    next = it != kSizeLadder.end() ? *it : (std::floor(current / 10) + 1) * 10;
  } else {
    const auto it = std::find_if(kSizeLadder.rbegin(), kSizeLadder.rend(),
                                 [current](float l) { return l < current - 0.01f; });
    // Below the ladder there is one step left: 8 goes straight to 1.
    next = it != kSizeLadder.rend() ? *it : 1;
  }
  return set_size(s, next);
}

Reply state(Session& s, const base::Json&) { return selection_formatting(s); }

Reply grow_font(Session& s, const base::Json&) { return step_font_size(s, true); }
Reply shrink_font(Session& s, const base::Json&) { return step_font_size(s, false); }
Reply grow_font1(Session& s, const base::Json&) { return set_size(s, current_size(s) + 1); }
Reply shrink_font1(Session& s, const base::Json&) { return set_size(s, current_size(s) - 1); }

}  // namespace engine::cmd::format
