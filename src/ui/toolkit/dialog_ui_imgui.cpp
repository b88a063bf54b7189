#include "ui/toolkit/dialog_ui_imgui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "ui/toolkit/dialog_widget.h"
#include "ui/toolkit/interface_fonts.h"

namespace ui::toolkit {

namespace {

// The masked box whose edit state in the widget library may still hold typed secret text.
ImGuiID masked_field = 0;

// A dialog window shown anew gives the keyboard to its first text box or number field, its text
// selected: the window still waiting for that, and the frames it has waited (a window is
// measured in its first frame, and a field takes the keyboard a frame after asking).
ImGuiID first_field_window = 0;
int first_field_frames = 0;
int first_field_asked_at = -2;  // the frame of its last request
constexpr int kFirstFieldPatience = 30;

// A number field clicked without a drag takes the keyboard in the next frame, as a text box
// with its number selected: the field waiting for that.
ImGuiID typed_number_field = 0;

void wipe_text_state(ImGuiInputTextState& state) {
  if (state.TextW.Data != nullptr) OPENSSL_cleanse(state.TextW.Data, static_cast<std::size_t>(state.TextW.Capacity) * sizeof(ImWchar));
  if (state.TextA.Data != nullptr) OPENSSL_cleanse(state.TextA.Data, static_cast<std::size_t>(state.TextA.Capacity));
  if (state.InitialTextA.Data != nullptr) {
    OPENSSL_cleanse(state.InitialTextA.Data, static_cast<std::size_t>(state.InitialTextA.Capacity));
  }
  OPENSSL_cleanse(&state.Stb, sizeof state.Stb);
  state.ClearFreeMemory();
  state.CurLenW = state.CurLenA = 0;
  state.TextAIsValid = false;
  state.ID = 0;
}

ImU32 im_color(Color c) { return IM_COL32(c.r, c.g, c.b, c.a); }

ImVec4 im_vec(Color c) { return ImGui::ColorConvertU32ToFloat4(im_color(c)); }

// A colour moved a little towards white, for the hovered look of a coloured button.
Color lighter(Color c, float amount) {
  const auto up = [&](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::lround(v + (255.0F - v) * amount));
  };
  return Color{up(c.r), up(c.g), up(c.b), c.a};
}

std::string visible_id(std::string_view label, std::string_view id) {
  std::string out(label);
  out += "##";
  out += id;
  return out;
}

class ImGuiUi final : public Ui {
 public:
  ImGuiUi(Context& ctx, std::string group, bool listing) : ctx_(ctx), group_(std::move(group)), listing_(listing) {
    start_ = ImGui::GetCursorScreenPos();
    first_field_ = first_field_window != 0 && first_field_window == ImGui::GetCurrentWindow()->ID;
  }

  Context& context() override { return ctx_; }

  void set_width(float width) override {
    width_ = width;
    // Holds the window at least this wide; the contents may widen it.
    ImGui::Dummy(ImVec2(width, 0));
  }
  float available_width() const override {
    const float used = ImGui::GetCursorScreenPos().x - start_.x;
    if (width_ > 0) return std::max(0.0F, width_ - used);
    return ImGui::GetContentRegionAvail().x;
  }
  Rect body_rect() const override {
    const ImVec2 min = ImGui::GetWindowContentRegionMin();
    const ImVec2 max = ImGui::GetWindowContentRegionMax();
    const ImVec2 pos = ImGui::GetWindowPos();
    const float right = width_ > 0 ? start_.x + width_ : pos.x + max.x;
    return Rect{pos.x + min.x, pos.y + min.y, right, std::max(pos.y + min.y, ImGui::GetCursorScreenPos().y)};
  }
  Rect last_rect() const override {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return Rect{min.x, min.y, max.x, max.y};
  }
  void add_space(float points) override { ImGui::Dummy(ImVec2(0, std::max(0.0F, points))); }
  void same_line(float spacing) override {
    ImGui::SameLine(0, spacing < 0 ? -1.0F : spacing);
    same_cell_ = in_grid_;  // in a grid the next widget shares the cell
  }
  void separator() override { ImGui::Separator(); }

  void begin_right_to_left_row() override {
    rtl_ = true;
    rtl_right_ = start_.x + (width_ > 0 ? width_ : ImGui::GetContentRegionAvail().x);
    rtl_top_ = ImGui::GetCursorScreenPos().y;
    rtl_first_ = true;
  }
  void end_row() override {
    if (!rtl_) return;
    rtl_ = false;
    ImGui::SetCursorScreenPos(ImVec2(start_.x, rtl_bottom_));
    ImGui::Dummy(ImVec2(0, 0));
  }

  void begin_grid(std::string_view id, std::size_t columns, Point spacing) override {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(spacing.x / 2, spacing.y / 2));
    const std::string name(id);
    grid_columns_ = std::max<std::size_t>(columns, 1);
    in_grid_ = ImGui::BeginTable(name.c_str(), static_cast<int>(grid_columns_), ImGuiTableFlags_SizingFixedFit);
    grid_cells_ = 0;
    same_cell_ = false;
    if (!in_grid_) ImGui::PopStyleVar();
  }
  void end_grid_row() override {
    if (in_grid_ && grid_cells_ > 0) ImGui::TableNextRow();
    grid_cells_ = 0;
  }
  void end_grid() override {
    if (!in_grid_) return;
    ImGui::EndTable();
    ImGui::PopStyleVar();
    in_grid_ = false;
    same_cell_ = false;
  }

  void begin_scroll(std::string_view id, float width, float max_height, bool horizontal, bool bare) override {
    cell();
    const std::string name(id);
    ImGui::BeginChild(name.c_str(), ImVec2(width, max_height), !bare,
                      horizontal ? ImGuiWindowFlags_HorizontalScrollbar : ImGuiWindowFlags_None);
    // Inside the area widgets stack; the grid goes on after it. Areas nest.
    grids_outside_scroll_.push_back(std::exchange(in_grid_, false));
    scroll_ids_.push_back(name);
  }
  void end_scroll() override {
    if (!scroll_ids_.empty()) {
      record_scroll_thumbs(scroll_ids_.back());
      scroll_ids_.pop_back();
    }
    ImGui::EndChild();
    if (!grids_outside_scroll_.empty()) {
      in_grid_ = grids_outside_scroll_.back();
      grids_outside_scroll_.pop_back();
    }
  }

  Rect allocate(float width, float height) override {
    cell();
    ImGui::Dummy(ImVec2(std::max(0.0F, width), std::max(0.0F, height)));
    return last_rect();
  }
  Painter& painter() override { return ctx_.painter(); }

  void label(std::string_view text, float size, FontFamily family, bool weak, std::optional<Color> color) override {
    cell();
    const std::string shown(text);
    if ((size > 0 && size != ImGui::GetFontSize()) || family != FontFamily::Proportional) {
      // Another face or size: painted into a reserved rectangle.
      const float height = size > 0 ? size : ImGui::GetFontSize();
      const float width = ctx_.painter().text_width(text, height, family);
      ImGui::Dummy(ImVec2(width, height + 2));
      const Rect r = last_rect();
      const ImVec4 c = weak ? ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled) : ImGui::GetStyleColorVec4(ImGuiCol_Text);
      const ImU32 packed = color ? im_color(*color) : ImGui::ColorConvertFloat4ToU32(c);
      ctx_.painter().text(Point{r.left, r.top + 1}, Align::Min, Align::Min, text, height, family,
                          Color{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                                static_cast<std::uint8_t>((packed >> 16) & 0xFF),
                                static_cast<std::uint8_t>((packed >> 24) & 0xFF)});
    } else if (color) {
      ImGui::PushStyleColor(ImGuiCol_Text, im_vec(*color));
      ImGui::TextUnformatted(shown.c_str());
      ImGui::PopStyleColor();
    } else if (weak) {
      ImGui::TextDisabled("%s", shown.c_str());
    } else {
      ImGui::TextUnformatted(shown.c_str());
    }
    record("label", shown, std::nullopt);
  }

  void wrapped_label(std::string_view text, bool weak) override {
    cell();
    const std::string shown(text);
    const float wrap = ImGui::GetCursorPosX() + available_width();
    ImGui::PushTextWrapPos(wrap);
    if (weak) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(shown.c_str());
    if (weak) ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    record("label", shown, std::nullopt);
  }

  bool button(std::string_view label, bool enabled, const ButtonLook& look) override {
    cell();
    const std::string shown(label);
    place_in_row(ImGui::CalcTextSize(shown.c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2);
    int colours = 0;
    if (look.fill) {
      ImGui::PushStyleColor(ImGuiCol_Button, im_vec(*look.fill));
      ImGui::PushStyleColor(ImGuiCol_ButtonHovered, im_vec(lighter(*look.fill, 0.12F)));
      ImGui::PushStyleColor(ImGuiCol_ButtonActive, im_vec(lighter(*look.fill, 0.24F)));
      colours += 3;
    }
    if (look.text) {
      ImGui::PushStyleColor(ImGuiCol_Text, im_vec(*look.text));
      ++colours;
    }
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Button(shown.c_str());
    if (!enabled) ImGui::EndDisabled();
    ImGui::PopStyleColor(colours);
    mark_button(visible_label(shown), look);
    record("button", visible_label(shown), std::nullopt, enabled, look.focused, look.focused ? "focused" : "");
    after_row_item();
    return clicked && enabled;
  }

  bool checkbox(std::string_view label, bool& value) override {
    cell();
    const std::string shown(label);
    const bool changed = ImGui::Checkbox(shown.c_str(), &value);
    record("checkbox", visible_label(shown), value ? "true" : "false", true, value);
    return changed;
  }

  bool radio(std::string_view label, bool selected) override {
    cell();
    const std::string shown(label);
    const bool clicked = ImGui::RadioButton(shown.c_str(), selected);
    record("radio", visible_label(shown), selected ? "true" : "false", true, selected);
    return clicked;
  }

  bool selectable(std::string_view label, bool selected, float width) override {
    cell();
    const std::string shown(label);
    // Without a width a row is as wide as its text, so that tab headers can share a line.
    const float wide = width > 0 ? width : ImGui::CalcTextSize(shown.c_str(), nullptr, true).x;
    const bool clicked = ImGui::Selectable(shown.c_str(), selected, 0, ImVec2(wide, 0));
    record("selectable", visible_label(shown), std::nullopt, true, selected);
    return clicked;
  }

  FieldResponse text_field(std::string_view id, std::string& text, float width, bool masked) override {
    cell();
    // A field that takes the keyboard when asked takes it with its text selected.
    const bool focusing = ask_for_keyboard() || checking_first_;
    ImGui::SetNextItemWidth(field_width(width));
    const std::string name = visible_id("", id);
    FieldResponse response;
    const ImGuiInputTextFlags flags =
        (masked ? ImGuiInputTextFlags_Password : 0) | (focusing ? ImGuiInputTextFlags_AutoSelectAll : 0);
    response.changed = next_description_.empty()
                           ? ImGui::InputText(name.c_str(), &text, flags)
                           : ImGui::InputTextWithHint(name.c_str(), next_description_.c_str(), &text, flags);
    keyboard_asked();
    select_line_on_triple_click();
    if (masked && ImGui::IsItemActive()) masked_field = ImGui::GetItemID();
    response.lost_focus = ImGui::IsItemDeactivated();
    response.submitted = response.lost_focus && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
    record("textbox", std::string(id), masked ? std::optional<std::string>() : std::optional<std::string>(text), true,
           ImGui::IsItemActive(), masked ? "masked" : "");
    return response;
  }

  bool text_area(std::string_view id, std::string& text, float width, float height) override {
    cell();
    const std::string name = visible_id("", id);
    const bool focusing = ask_for_keyboard() || checking_first_;
    const bool changed = ImGui::InputTextMultiline(name.c_str(), &text, ImVec2(width, height),
                                                   focusing ? ImGuiInputTextFlags_AutoSelectAll : 0);
    keyboard_asked();
    record("textarea", std::string(id), text);
    return changed;
  }

  bool combo(std::string_view id, std::size_t& index, std::span<const std::string> items, float width,
             std::optional<std::string_view> preview) override {
    cell();
    ImGui::SetNextItemWidth(field_width(width));
    const std::string name = visible_id("", id);
    const std::string current = preview ? std::string(*preview) : index < items.size() ? items[index] : std::string();
    bool changed = false;
    if (ImGui::BeginCombo(name.c_str(), current.c_str())) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(items[i].c_str(), i == index)) {
          changed = i != index;
          index = i;
        }
        record("option", items[i], std::nullopt, true, i == index);
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    record("combo", std::string(id), current);
    return changed;
  }

  bool drag_float(std::string_view id, float& value, float speed, float min, float max, std::string_view suffix,
                  int decimals, float width) override {
    cell();
    ImGui::SetNextItemWidth(field_width(width));
    std::string format = "%." + std::to_string(std::clamp(decimals, 0, 6)) + "f";
    for (const char c : suffix) format += c == '%' ? std::string("%%") : std::string(1, c);
    const std::string name = visible_id("", id);
    const float before = value;
    const ImGuiID item = ImGui::GetID(name.c_str());
    const bool typing = ask_number_keyboard(item);
    ImGui::DragFloat(name.c_str(), &value, speed, min, max, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
    keyboard_asked();
    type_after_click(item, typing);
    if (!std::isfinite(value)) value = before;
    value = std::clamp(value, min, max);
    record("drag", std::string(id), std::to_string(value), true, ImGui::IsItemActive());
    return value != before;
  }

  bool drag_uint(std::string_view id, std::uint32_t& value, float speed, std::uint32_t min, std::uint32_t max,
                 float width) override {
    cell();
    ImGui::SetNextItemWidth(field_width(width));
    const std::string name = visible_id("", id);
    const std::uint32_t before = value;
    const ImGuiID item = ImGui::GetID(name.c_str());
    const bool typing = ask_number_keyboard(item);
    ImGui::DragScalar(name.c_str(), ImGuiDataType_U32, &value, speed, &min, &max, "%u", ImGuiSliderFlags_AlwaysClamp);
    keyboard_asked();
    type_after_click(item, typing);
    value = std::clamp(value, min, max);
    record("drag", std::string(id), std::to_string(value), true, ImGui::IsItemActive());
    return value != before;
  }

  void focus_next_field() override { focus_next_ = true; }

  // Whether the next field asks for the keyboard: when told to, and as the window's first
  // editable field until it has it. A request takes effect in the next frame, so the first
  // field asks every other frame: asking again while a request is on its way would take the
  // keyboard anew, selecting the text typed meanwhile.
  bool ask_for_keyboard() {
    checking_first_ = std::exchange(first_field_, false);
    // A press in the window chooses where the keyboard goes: the first field stops waiting.
    if (checking_first_ && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
      first_field_window = 0;
      checking_first_ = false;
    }
    const bool first = checking_first_ && ImGui::GetFrameCount() - first_field_asked_at >= 2;
    if (!std::exchange(focus_next_, false) && !first) return false;
    ImGui::SetKeyboardFocusHere();
    if (first) first_field_asked_at = ImGui::GetFrameCount();
    return true;
  }
  // The keyboard for the number field `item`, as for any field, or because it was clicked in
  // the last frame; whether it was typing into it as the frame began.
  bool ask_number_keyboard(ImGuiID item) {
    const bool typing = ImGui::GetActiveID() == item && ImGui::GetInputTextState(item) != nullptr;
    if (!ask_for_keyboard() && typed_number_field == item) ImGui::SetKeyboardFocusHere();
    if (typed_number_field == item) typed_number_field = 0;
    return typing;
  }
  // A click on the number field just drawn that moved nothing (not a drag, nor the end of
  // typing) asks for the keyboard for it in the next frame.
  void type_after_click(ImGuiID item, bool typing) {
    if (typing || !ImGui::IsItemDeactivated() || !ImGui::IsMouseReleased(ImGuiMouseButton_Left)) return;
    if (ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Left) || !ImGui::IsItemHovered()) return;
    typed_number_field = item;
    ctx_.request_repaint();
  }
  // A triple click on the text box just drawn selects its whole line (the widget library
  // itself goes no further than the word of a double click).
  void select_line_on_triple_click() {
    if (!ImGui::IsItemActive()) return;
    ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID());
    if (state == nullptr) return;
    const Rect box = last_rect();
    for (const Event& e : ctx_.input().events) {
      const auto* b = std::get_if<event::PointerButton>(&e);
      if (b != nullptr && b->pressed && b->button == event::Button::Primary && b->clicks >= 3 &&
          b->pos.x >= box.left && b->pos.x < box.right && b->pos.y >= box.top && b->pos.y < box.bottom) {
        state->SelectAll();
      }
    }
  }
  // After the field: the window's first field stops asking once it holds the keyboard, or
  // after its patience.
  void keyboard_asked() {
    if (!std::exchange(checking_first_, false)) return;
    if (ImGui::IsItemActive() || ++first_field_frames > kFirstFieldPatience) first_field_window = 0;
  }

  // The width of a field laid out without one: the rest of the line, or in a grid its share of
  // the body beside a label.
  float field_width(float width) const {
    if (width > 0) return width;
    if (in_grid_ && width_ > 0) {
      constexpr float kLabelAllowance = 80;
      return std::max(60.0F, width_ * 2 / static_cast<float>(grid_columns_) - kLabelAllowance);
    }
    return std::max(40.0F, available_width());
  }

 private:
  Context& ctx_;
  std::string group_;
  bool listing_ = true;
  std::string next_description_;  // for the next widget: its hover text or hint
  ImVec2 start_;
  float width_ = 0;
  bool focus_next_ = false;
  bool first_field_ = false;  // the window's first editable field is still to take the keyboard
  bool checking_first_ = false;  // the field being laid out is that first field
  bool in_grid_ = false;
  bool same_cell_ = false;  // the next widget goes beside the last, in its cell
  std::vector<bool> grids_outside_scroll_;  // whether a grid held each open area
  std::vector<std::string> scroll_ids_;      // and its id
  std::size_t grid_columns_ = 1;
  std::size_t grid_cells_ = 0;
  bool rtl_ = false;
  bool rtl_first_ = true;
  float rtl_right_ = 0;
  float rtl_top_ = 0;
  float rtl_bottom_ = 0;

  // In a grid, each widget takes the next cell, but for one placed on the same line.
  void cell() {
    if (!in_grid_ || std::exchange(same_cell_, false)) return;
    ImGui::TableNextColumn();
    ++grid_cells_;
  }

  // In a right-to-left row, places a widget of `width` left of the ones before.
  void place_in_row(float width) {
    if (!rtl_) return;
    if (!rtl_first_) rtl_right_ -= ImGui::GetStyle().ItemSpacing.x;
    rtl_first_ = false;
    rtl_right_ -= width;
    ImGui::SetCursorScreenPos(ImVec2(rtl_right_, rtl_top_));
  }
  void after_row_item() {
    if (!rtl_) return;
    rtl_bottom_ = std::max(rtl_bottom_, ImGui::GetItemRectMax().y + ImGui::GetStyle().ItemSpacing.y);
  }

  // The focus ring around the button just drawn and the line under its access key. The label
  // is centred in the button, as the widget library draws it.
  static void mark_button(const std::string& label, const ButtonLook& look) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImGuiStyle& style = ImGui::GetStyle();
    if (look.focused) {
      const ImU32 ring = ImGui::GetColorU32(ImGuiCol_NavHighlight);
      list->AddRect(ImVec2(min.x - 2, min.y - 2), ImVec2(max.x + 2, max.y + 2), ring, style.FrameRounding + 2, 0, 2);
    }
    if (!look.access_key || *look.access_key >= label.size()) return;
    const std::size_t at = *look.access_key;
    std::size_t next = at + 1;
    while (next < label.size() && (static_cast<unsigned char>(label[next]) & 0xC0) == 0x80) ++next;
    const float text_width = ImGui::CalcTextSize(label.c_str()).x;
    const float left = min.x + std::max(style.FramePadding.x, (max.x - min.x - text_width) / 2) +
                       ImGui::CalcTextSize(label.c_str(), label.c_str() + at).x;
    const float width = ImGui::CalcTextSize(label.c_str() + at, label.c_str() + next).x;
    const float y = std::round(min.y + style.FramePadding.y + ImGui::GetFontSize());
    const ImU32 colour = look.text ? im_color(*look.text) : ImGui::GetColorU32(ImGuiCol_Text);
    list->AddLine(ImVec2(left, y), ImVec2(left + width, y), colour, 1);
  }

  // The read-out of the scrolled area being ended: the thumb of each scroll bar it shows, as
  // the widget library places it ("scrollbar", labelled with the area's id and the axis).
  void record_scroll_thumbs(const std::string& id) {
    ImGuiWindow* area = ImGui::GetCurrentWindow();
    for (const ImGuiAxis axis : {ImGuiAxis_X, ImGuiAxis_Y}) {
      if (!(axis == ImGuiAxis_X ? area->ScrollbarX : area->ScrollbarY)) continue;
      const ImRect track = ImGui::GetWindowScrollbarRect(area, axis);
      const float visible = area->InnerRect.GetSize()[axis];
      const float content = std::max(visible, area->ContentSize[axis] + area->WindowPadding[axis] * 2);
      const float length = track.GetSize()[axis];
      const float grab = std::max(std::min(length * visible / content, length), ImGui::GetStyle().GrabMinSize);
      const float max_scroll = std::max(1.0F, area->ScrollMax[axis]);
      const float start = track.Min[axis] + (length - grab) * std::clamp(area->Scroll[axis] / max_scroll, 0.0F, 1.0F);
      Rect thumb{track.Min.x, track.Min.y, track.Max.x, track.Max.y};
      (axis == ImGuiAxis_X ? thumb.left : thumb.top) = start;
      (axis == ImGuiAxis_X ? thumb.right : thumb.bottom) = start + grab;
      if (listing_) {
        ctx_.record_widget(dialog_widget("scrollbar", id + (axis == ImGuiAxis_X ? " horizontal" : " vertical"),
                                         std::nullopt, true, false, {}, thumb, group_));
      }
    }
  }

  static std::string visible_label(const std::string& label) {
    const std::size_t hidden = label.find("##");
    return hidden == std::string::npos ? label : label.substr(0, hidden);
  }

  void describe_next(std::string_view text) override { next_description_ = std::string(text); }
  float scroll_offset() const override { return ImGui::GetScrollY(); }

  void record(std::string kind, std::string label, std::optional<std::string> value, bool enabled = true,
              bool selected = false, std::string state = {}) {
    std::string description = std::exchange(next_description_, {});
    if (!description.empty() && kind != "textbox" && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
      ImGui::SetTooltip("%s", description.c_str());
    }
    // Text in Chinese or Japanese script (a name the user typed, a value read from a file) is
    // drawn with the interface's CJK face, which is then baked for the rest of the run.
    // Once asked for, the texts are not read again.
    if (!theme::cjk_face_asked(ctx_) && (theme::needs_cjk_face(label) || (value && theme::needs_cjk_face(*value)))) {
      theme::ask_for_cjk_face(ctx_);
    }
    if (!listing_) return;
    Widget w = dialog_widget(std::move(kind), std::move(label), std::move(value), enabled, selected, std::move(state),
                             last_rect(), group_);
    w.hover = std::move(description);
    ctx_.record_widget(std::move(w));
  }
};

}  // namespace

void forget_password_edits() {
  if (masked_field == 0) return;
  ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.ActiveId == masked_field) return;
  if (g.InputTextState.ID == masked_field) wipe_text_state(g.InputTextState);
  masked_field = 0;
}

void close_drop_down_on_escape(std::vector<Event>& events) {
  const auto escape = [](const Event& e) {
    const auto* key = std::get_if<event::Key>(&e);
    return key != nullptr && key->pressed && key->name == "Escape";
  };
  if (std::none_of(events.begin(), events.end(), escape)) return;
  // The innermost open pop-up of the widget library, when it was shown in the last frame and is
  // not a modal window (which answers Escape itself): the list of a combo box.
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.OpenPopupStack.Size == 0) return;
  const ImGuiPopupData& top = g.OpenPopupStack.back();
  if (top.Window == nullptr || !top.Window->WasActive || (top.Window->Flags & ImGuiWindowFlags_Modal) != 0) return;
  ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
  events.erase(std::remove_if(events.begin(), events.end(), escape), events.end());
}

bool imgui_dialog_window(Context& ctx, const DialogWindow& window, const std::function<void(Ui&)>& body,
                         const std::function<void(bool)>& paint_into_window) {
  const std::string name = window.title + "###" + window.id;
  ImGuiWindow* before = ImGui::FindWindowByName(name.c_str());
  // The window's centre is held at the screen's centre moved by the offset, but the window stays
  // on the screen: one taller than the screen less a margin is cut to that height and scrolls
  // its contents, and one that would stand over an edge moves in. Its height is the one the
  // widget library will give it this frame, from what it held in the last.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 centre = viewport->GetCenter();
  constexpr float kScreenMargin = 8;
  const float room = std::max(0.0F, viewport->WorkSize.y - 2 * kScreenMargin);
  const float height = before != nullptr ? ImGui::CalcWindowNextAutoFitSize(before).y : 0;
  const bool too_tall = height > room;
  if (before == nullptr) {
    ImGui::SetNextWindowPos(ImVec2(centre.x + window.offset.x, centre.y + window.offset.y), ImGuiCond_Always,
                            ImVec2(0.5F, 0.5F));
  } else {
    const float shown = std::min(height, room);
    const float lowest = viewport->WorkPos.y + kScreenMargin;
    const float highest = std::max(lowest, viewport->WorkPos.y + viewport->WorkSize.y - kScreenMargin - shown);
    const float top = std::clamp(centre.y + window.offset.y - shown / 2, lowest, highest);
    ImGui::SetNextWindowPos(ImVec2(centre.x + window.offset.x, top), ImGuiCond_Always, ImVec2(0.5F, 0));
  }
  if (too_tall) ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, room));
  bool open = true;
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  constexpr ImGuiWindowFlags kNoScrolling = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
  const ImGuiWindowFlags flags = too_tall ? kFlags : kFlags | kNoScrolling;
  // A window shown anew takes the keyboard and comes to the front.
  if (before == nullptr || !before->WasActive) ImGui::SetNextWindowFocus();
  const bool shown = ImGui::Begin(name.c_str(), &open, flags);
  if (before == nullptr || !before->WasActive) {
    first_field_window = ImGui::GetCurrentWindow()->ID;
    first_field_frames = 0;
    first_field_asked_at = -2;
  }
  // A new window is measured in its first frame and not yet where the pointer finds it: its
  // widgets are listed from the next frame on.
  const bool listing = !ImGui::IsWindowAppearing();
  if (!listing) ctx.request_repaint();
  if (listing) {
    // The window itself, for the read-out: its title and where it stands.
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    Widget w{"dialog", window.title, "enabled", Rect{pos.x, pos.y, pos.x + size.x, pos.y + size.y}};
    w.area = "dialog";
    w.group = window.title;
    ctx.record_widget(std::move(w));
  }
  if (shown) {
    paint_into_window(true);
    ImGuiUi ui(ctx, window.title, listing);
    body(ui);
    paint_into_window(false);
  }
  ImGui::End();
  return !open;
}

}  // namespace ui::toolkit
