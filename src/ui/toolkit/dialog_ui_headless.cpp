// The headless toolkit's dialog windows: widgets laid out on made-up rows, answered from the
// test's script.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/float_text.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/dialog_widget.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::toolkit {

namespace {

constexpr float kRowHeight = 20;
constexpr float kGap = 8;
constexpr float kPadding = 8;
constexpr float kTitleHeight = 22;
// The width of a body that never calls set_width, and the basis of a window's first size.
constexpr float kDefaultWidth = 340;

// Lays widgets out by simple arithmetic and answers them from the script in the HeadlessContext.
// An interactive widget looks up its entry by id or shown label, applies it and erases it, so one
// entry answers one widget once. take() then places the widget and records it. Placement follows
// the first mode that applies: grid, right-to-left row, same line, or a new line at cursor_.
class HeadlessUi final : public Ui {
 public:
  HeadlessUi(HeadlessContext& ctx, std::string group, Point origin)
      : ctx_(ctx), group_(std::move(group)), origin_(origin), cursor_(origin), bottom_(origin.y) {}

  Context& context() override { return ctx_; }

  void set_width(float width) override { width_ = width; }
  // Inside a grid this is the width of a cell; elsewhere it is what remains to the right of the
  // next widget's place, never below zero.
  float available_width() const override {
    if (grid_) return cell_width();
    return std::max(0.0F, origin_.x + width_ - next_left());
  }
  Rect body_rect() const override { return Rect{origin_.x, origin_.y, origin_.x + widest(), bottom_}; }
  Rect last_rect() const override { return last_; }
  void add_space(float points) override {
    new_line();
    cursor_.y += std::max(0.0F, points);
    bottom_ = std::max(bottom_, cursor_.y);
  }
  // Only notes the wish; the next take() uses it up, or new_line() drops it. A negative spacing
  // stands for the default gap of 8.
  void same_line(float spacing) override {
    same_line_ = true;
    same_line_gap_ = spacing < 0 ? kGap : spacing;
  }
  void separator() override { take(width_, 1, "separator", "", std::nullopt); }

  void begin_right_to_left_row() override {
    new_line();
    rtl_ = true;
    // Widgets are placed leftwards from here. In a body 340 wide starting at 0, a first button of
    // 80 covers 260 to 340 and the next covers 172 to 252. set_width must therefore come before
    // the row.
    rtl_right_ = origin_.x + width_;
  }
  void end_row() override {
    if (!rtl_) return;
    rtl_ = false;
    // Widgets in such a row leave cursor_ alone, so the row's height is added once, here: 20 plus
    // a gap of 4, whatever the widgets' heights.
    cursor_.y += kRowHeight + 4;
    bottom_ = std::max(bottom_, cursor_.y);
  }

  void begin_grid(std::string_view, std::size_t columns, Point spacing) override {
    new_line();
    grid_ = true;
    columns_ = std::max<std::size_t>(columns, 1);
    grid_spacing_ = spacing;
    grid_cell_ = 0;
  }
  void end_grid_row() override {
    // Rounds up to the start of the next row: with 3 columns, 4 used cells become 6. A row that is
    // exactly full stays at 3, so ending it does not add an empty one.
    if (grid_cell_ > 0) grid_cell_ = ((grid_cell_ + columns_ - 1) / columns_) * columns_;
  }
  void end_grid() override {
    if (!grid_) return;
    // cursor_ stays at the grid's top while cells are placed and moves past all rows only now. An
    // unfinished row counts in full: 4 cells in 3 columns make 2 rows.
    const std::size_t rows = (grid_cell_ + columns_ - 1) / columns_;
    cursor_.y += static_cast<float>(rows) * (kRowHeight + grid_spacing_.y);
    bottom_ = std::max(bottom_, cursor_.y);
    grid_ = false;
  }

  // Scrolled areas change nothing here: their contents are laid out in full, in line with the rest
  // of the body.
  void begin_scroll(std::string_view, float, float, bool, bool) override {}
  void end_scroll() override {}

  // The room is taken from the layout but left out of the read-out, since the caller paints it.
  Rect allocate(float width, float height) override { return take(width, height, "", "", std::nullopt, false); }
  Painter& painter() override { return ctx_.painter(); }

  void label(std::string_view text, float size, FontFamily family, bool weak, std::optional<Color>) override {
    // The size affects only the measured width of the text; the row stays 20 high.
    const float height = size > 0 ? size : 12.5F;
    take(ctx_.painter().text_width(text, height, family), kRowHeight, "label", std::string(text), std::nullopt, true,
         true, false, weak ? "weak" : "");
  }
  // The text is not wrapped here but takes one row, as wide as it measures.
  void wrapped_label(std::string_view text, bool weak) override { label(text, 0, FontFamily::Proportional, weak, {}); }

  bool button(std::string_view label, bool enabled, const ButtonLook& look) override {
    take(80, kRowHeight, "button", std::string(label), std::nullopt, true, enabled, look.focused,
         look.focused ? "focused" : "");
    // The click is looked up before `enabled` is tested, so a disabled button uses up its entry
    // too and still reports false.
    return answered_click(label) && enabled;
  }
  bool checkbox(std::string_view label, bool& value) override {
    // Answered before take(), so the read-out already shows the new value. A radio button is
    // recorded as passed in, because its caller makes the change.
    const bool changed = answered_click(label);
    if (changed) value = !value;
    take(120, kRowHeight, "checkbox", std::string(label), value ? "true" : "false", true, true, value);
    return changed;
  }
  bool radio(std::string_view label, bool selected) override {
    take(80, kRowHeight, "radio", std::string(label), selected ? "true" : "false", true, true, selected);
    return answered_click(label);
  }
  bool selectable(std::string_view label, bool selected, float width) override {
    take(width > 0 ? width : 150, kRowHeight, "selectable", std::string(label), std::nullopt, true, true, selected);
    return answered_click(label);
  }
  FieldResponse text_field(std::string_view id, std::string& text, float width, bool masked) override {
    FieldResponse response;
    // Scripted typing is added to the end of the text, not put in its place; an empty entry is
    // used up without counting as a change. `submitted` and `lost_focus` stay false.
    const auto typed = ctx_.dialog_typing.find(std::string(id));
    if (typed != ctx_.dialog_typing.end()) {
      response.changed = !typed->second.empty();
      text += typed->second;
      ctx_.dialog_typing.erase(typed);
    }
    // A masked box is recorded without a value, so its text does not reach the read-out.
    take(width > 0 ? width : available_width(), kRowHeight, "textbox", std::string(id),
         masked ? std::optional<std::string>() : std::optional<std::string>(text), true, true, false,
         masked ? "masked" : "");
    return response;
  }
  bool text_area(std::string_view id, std::string& text, float width, float height) override {
    bool changed = false;
    const auto typed = ctx_.dialog_typing.find(std::string(id));
    if (typed != ctx_.dialog_typing.end()) {
      changed = !typed->second.empty();
      text += typed->second;
      ctx_.dialog_typing.erase(typed);
    }
    take(width, height, "textarea", std::string(id), text);
    return changed;
  }
  bool combo(std::string_view id, std::size_t& index, std::span<const std::string> items, float width,
             std::optional<std::string_view> preview) override {
    bool changed = false;
    const auto chosen = ctx_.dialog_choices.find(std::string(id));
    if (chosen != ctx_.dialog_choices.end()) {
      // A choice past the end, or the one already made, changes nothing, but its entry is erased
      // all the same.
      if (chosen->second < items.size() && chosen->second != index) {
        index = chosen->second;
        changed = true;
      }
      ctx_.dialog_choices.erase(chosen);
    }
    take(width > 0 ? width : 120, kRowHeight, "combo", std::string(id),
         preview ? std::string(*preview) : index < items.size() ? items[index] : std::string());
    return changed;
  }
  bool drag_float(std::string_view id, float& value, float, float min, float max, std::string_view suffix, int,
                  float width) override {
    const float before = value;
    const auto set = ctx_.dialog_values.find(std::string(id));
    if (set != ctx_.dialog_values.end()) {
      // Infinities and NaN leave the value as it was; other numbers are brought into the range.
      if (std::isfinite(set->second)) value = std::clamp(set->second, min, max);
      ctx_.dialog_values.erase(set);
    }
    take(width > 0 ? width : 72, kRowHeight, "drag", std::string(id),
         base::f32_text(value) + std::string(suffix));
    // Compares with the value on entry, so a scripted number equal to the old one is not reported
    // as a change.
    return value != before;
  }
  bool drag_uint(std::string_view id, std::uint32_t& value, float, std::uint32_t min, std::uint32_t max,
                 float width) override {
    const std::uint32_t before = value;
    const auto set = ctx_.dialog_values.find(std::string(id));
    if (set != ctx_.dialog_values.end()) {
      const float wanted = set->second;
      if (std::isfinite(wanted)) {
        // The limits are tested as floats before the cast, because converting a float outside the
        // target's range is undefined. A fraction is cut off: 7.9 becomes 7.
        value = wanted <= static_cast<float>(min)   ? min
                : wanted >= static_cast<float>(max) ? max
                                                    : static_cast<std::uint32_t>(wanted);
      }
      ctx_.dialog_values.erase(set);
    }
    take(width > 0 ? width : 72, kRowHeight, "drag", std::string(id), std::to_string(value));
    return value != before;
  }
  // Nothing to do: text boxes are answered by id, so no keyboard focus is tracked.
  void focus_next_field() override {}

  // At least the body's set width, and more when a widget reached further right; it gives the
  // window its next width.
  float widest() const { return std::max(width_, right_ - origin_.x); }
  float bottom() const { return bottom_; }

 private:
  HeadlessContext& ctx_;
  std::string group_;
  Point origin_;
  Point cursor_;  // where the next line starts
  float width_ = kDefaultWidth;
  float bottom_;
  float right_ = 0;
  Rect last_;
  bool same_line_ = false;
  float same_line_gap_ = kGap;
  bool rtl_ = false;
  float rtl_right_ = 0;
  bool grid_ = false;
  std::size_t columns_ = 1;
  Point grid_spacing_;
  // Counts cells through the whole grid, not within a row; row and column are derived from it.
  std::size_t grid_cell_ = 0;

  float cell_width() const {
    // With a width of 340, 3 columns and a spacing of 8 this is (340 - 16) / 3 = 108. begin_grid
    // keeps columns_ at 1 or more, so the division is defined.
    return (width_ - grid_spacing_.x * static_cast<float>(columns_ - 1)) / static_cast<float>(columns_);
  }
  float next_left() const { return same_line_ ? last_.right + same_line_gap_ : cursor_.x; }

  void new_line() {
    // Drops a pending same-line wish, so a new block starts below the last widget and not beside
    // it.
    if (same_line_) {
      same_line_ = false;
      cursor_.y = std::max(cursor_.y, last_.bottom + 4);
    }
  }

  // Labels may carry a hidden "##" identity after the shown text.
  static std::string_view shown(std::string_view label) { return label.substr(0, label.find("##")); }

  // Matches the shown text without its hidden identity, so of two widgets with the same shown text
  // the one laid out first takes the click.
  bool answered_click(std::string_view label) {
    const auto it = ctx_.dialog_clicks.find(std::string(shown(label)));
    if (it == ctx_.dialog_clicks.end()) return false;
    ctx_.dialog_clicks.erase(it);
    return true;
  }

  Rect take(float width, float height, std::string kind, std::string label, std::optional<std::string> value,
            bool record = true, bool enabled = true, bool selected = false, std::string state = {}) {
    Rect r;
    if (grid_ && same_line_) {
      // Beside the last widget, in its cell.
      same_line_ = false;
      // Uses no new cell and takes the top and bottom of its neighbour, so the height asked for is
      // not used.
      r = Rect{last_.right + same_line_gap_, last_.top, last_.right + same_line_gap_ + width, last_.bottom};
    } else if (grid_) {
      const std::size_t row = grid_cell_ / columns_;
      const std::size_t column = grid_cell_ % columns_;
      ++grid_cell_;
      r.left = origin_.x + static_cast<float>(column) * (cell_width() + grid_spacing_.x);
      r.top = cursor_.y + static_cast<float>(row) * (kRowHeight + grid_spacing_.y);
      // Wide widgets are cut to their cell so that they do not run into the next column.
      r.right = r.left + std::min(width, cell_width());
      r.bottom = r.top + std::max(height, kRowHeight);
    } else if (rtl_) {
      rtl_right_ -= width;
      r = Rect{rtl_right_, cursor_.y, rtl_right_ + width, cursor_.y + height};
      rtl_right_ -= kGap;
    } else if (same_line_) {
      same_line_ = false;
      r = Rect{last_.right + same_line_gap_, last_.top, last_.right + same_line_gap_ + width, last_.top + height};
      // The larger value is kept so that a low widget beside a tall one does not pull the next
      // line up into the tall one.
      cursor_.y = std::max(cursor_.y, r.bottom + 4);
    } else {
      r = Rect{cursor_.x, cursor_.y, cursor_.x + width, cursor_.y + height};
      cursor_.y = r.bottom + 4;
    }
    last_ = r;
    // These extents only grow; dialog_window reads them after the body has run to size the window.
    right_ = std::max(right_, r.right);
    bottom_ = std::max(bottom_, r.bottom);
    if (record && !kind.empty()) {
      ctx_.record_widget(dialog_widget(std::move(kind), std::string(shown(label)), std::move(value), enabled, selected,
                                       std::move(state), r, group_));
    }
    return r;
  }
};

}  // namespace

// The body's size is known only after it has run, so the frame uses the size remembered from the
// last call with the same id. A first call assumes 340 + 16 = 356 by 200, and the frame fits the
// contents from the second call on.
bool HeadlessContext::dialog_window(const DialogWindow& window, const std::function<void(Ui&)>& body) {
  const Rect screen = screen_rect();
  const Point centre{(screen.left + screen.right) / 2 + window.offset.x,
                     (screen.top + screen.bottom) / 2 + window.offset.y};
  const auto known = dialog_sizes_.find(window.id);
  const Point size = known != dialog_sizes_.end() ? known->second : Point{kDefaultWidth + 2 * kPadding, 200};
  const Rect frame{centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
  Widget title{"dialog", window.title, "enabled", frame};
  title.area = "dialog";
  title.group = window.title;
  // Recorded before the body runs, so the window stands ahead of its widgets in the read-out.
  record_widget(std::move(title));
  HeadlessUi ui(*this, window.title, Point{frame.left + kPadding, frame.top + kTitleHeight + kPadding});
  body(ui);
  // bottom() is a screen coordinate and already covers the title and the upper padding, so only
  // the lower padding is added. Contents 100 high give 22 + 8 + 100 + 8 = 138.
  dialog_sizes_[window.id] =
      Point{ui.widest() + 2 * kPadding, ui.bottom() - frame.top + kPadding};
  dialog_windows.push_back({window.title, window.id, frame});
  // As over the desktop window's own windows, the page view leaves presses on it alone.
  widgets::claim_area(*this, frame);
  // Reading the scripted close press also clears it, so it closes one window and not the next one
  // too.
  return std::exchange(dialog_close_button, false);
}

}  // namespace ui::toolkit
