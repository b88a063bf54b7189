// The window toolkit as the interface sees it: one frame's raw input as events, the services
// of the toolkit context (repaints, zoom, viewport commands, textures, per-id memory) and a
// painter. Two back ends implement it: the desktop window (SDL, OpenGL and the immediate-mode
// widget library, in the program) and a headless one for tests. Nothing here includes them.
// A `Context` is used on the interface thread; `Waker` may be called from any thread.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "ui/shell/ui_state.h"

namespace ui::toolkit {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool command = false;  // the platform's command key: Ctrl here

  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  float width() const { return right - left; }
  float height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// An RGBA picture, 8 bits a channel, row by row.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

namespace event {
struct Copy {};
struct Cut {};
struct Paste {
  std::string text;
};
struct Text {
  std::string text;
};
struct Key {
  std::string name;  // "ArrowDown", "AltLeft", "F5", "A" ...
  bool pressed = true;
  bool repeat = false;
  Modifiers modifiers;
};
struct ImePreedit {
  std::string text;
};
struct ImeCommit {
  std::string text;
};
struct PointerMoved {
  Point pos;
};
enum class Button : std::uint8_t { Primary, Secondary, Middle };
struct PointerButton {
  Point pos;
  Button button = Button::Primary;
  bool pressed = true;
  std::uint8_t clicks = 1;  // 2 for a double click, 3 for a triple click
  Modifiers modifiers{};
};
enum class WheelUnit : std::uint8_t { Point, Line, Page };
struct Wheel {
  Point delta;
  WheelUnit unit = WheelUnit::Line;
  Modifiers modifiers;
};
struct Zoom {
  float factor = 1;
};
struct DroppedFile {
  std::filesystem::path path;
};
struct Screenshot {
  std::uint64_t user_data = 0;
  std::shared_ptr<const Image> image;
};
}  // namespace event

using Event = std::variant<event::Copy, event::Cut, event::Paste, event::Text, event::Key, event::ImePreedit,
                           event::ImeCommit, event::PointerMoved, event::PointerButton, event::Wheel, event::Zoom,
                           event::DroppedFile, event::Screenshot>;

// One frame's raw input; the raw-input hook may change it before the frame is processed.
struct RawInput {
  std::vector<Event> events;
  double time = 0;  // seconds since the toolkit started
};

// What a copy puts on the system clipboard: its plain text, and the other forms other programs
// may ask for by their MIME types ("text/html", "text/rtf"), each made by `make` when one is
// first asked for, on the thread that serves the clipboard (so `make` holds what it needs and
// may run on any thread); none when it cannot be made.
struct CopiedContent {
  std::string text;
  std::vector<std::string> forms;
  std::function<std::optional<std::string>(std::string_view form)> make;
};

// Per-id typed memory: an entry is found by its id and its value type together; reading with
// another type finds nothing. Locked for every access.
class Memory {
 public:
  template <class T>
  std::optional<T> get(std::uint64_t id) const {
    const std::lock_guard lock(mutex_);
    const auto it = values_.find({id, std::type_index(typeid(T))});
    if (it == values_.end()) return std::nullopt;
    return std::any_cast<T>(it->second);
  }
  template <class T>
  void set(std::uint64_t id, T value) {
    const std::lock_guard lock(mutex_);
    values_[{id, std::type_index(typeid(T))}] = std::move(value);
  }
  template <class T>
  void remove(std::uint64_t id) {
    const std::lock_guard lock(mutex_);
    values_.erase({id, std::type_index(typeid(T))});
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::uint64_t, std::type_index>, std::any> values_;
};

// The id of a name in the per-id memory.
std::uint64_t memory_id(std::string_view name);

// The toolkit's key name for a text: its own names ("ArrowDown", "Enter", "AltRight", "F5",
// "A" ...), compared exactly, or a single character of a key ("a" is "A", "-" is "Minus").
std::optional<std::string> key_from_name(std::string_view text);

// A texture the toolkit holds; freed with its last handle.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual std::array<std::uint32_t, 2> size() const = 0;
};
using TextureHandle = std::shared_ptr<Texture>;

// Colours are premultiplied RGBA.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Stroke {
  float width = 0;
  Color color{0, 0, 0, 0};
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Where an anchor lies on a shape along one axis.
enum class Align : std::uint8_t { Min, Center, Max };

// The interface's font families: the toolkit's two and the two named weights.
enum class FontFamily : std::uint8_t { Proportional, Monospace, Medium, Semibold };

// Painting in window points, in the order of the calls.
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void fill_rect(const Rect& rect, Color color) = 0;
  // The texture stretched over `rect`.
  virtual void image(const TextureHandle& texture, const Rect& rect) = 0;
  // The part `uv` of the texture (fractions of its width and height) stretched over `rect`,
  // every texel multiplied by the premultiplied `tint`. A painter without textures draws nothing.
  virtual void image_part(const TextureHandle& texture, const Rect& rect, const Rect& uv, Color tint) {
    (void)texture, (void)rect, (void)uv, (void)tint;
  }
  virtual void push_clip(const Rect& rect) = 0;
  virtual void pop_clip() = 0;

  // Vector shapes. Strokes are centred on their path; a stroke of width 0 or a fully
  // transparent fill paints nothing of that part.
  virtual void path(std::span<const Point> points, bool closed, Color fill, Stroke stroke) = 0;
  virtual void rounded_rect(const Rect& rect, float radius, Color fill, Stroke stroke) = 0;
  virtual void circle(Point centre, float radius, Color fill, Stroke stroke) = 0;
  // One line of text placed at `anchor` by the two alignments, `size` points high.
  virtual void text(Point anchor, Align horizontal, Align vertical, std::string_view text, float size,
                    FontFamily family, Color color) = 0;
  // The advance width of one line of text. A painter without fonts (a recording one) counts
  // half the size for every character.
  virtual float text_width(std::string_view text, float size, FontFamily family);
};

// A modal window of text lines, an optional masked text box and a row of buttons, left to
// right; the first button is the primary one. Escape counts as the last button and Enter as
// the first.
// A plain single-line box of a modal, edited in place.
struct ModalField {
  std::string label;
  std::string* text = nullptr;
  bool masked = false;  // shown as bullets
};

struct Modal {
  std::string title;
  std::vector<std::string> lines;
  std::vector<ModalField> fields;  // shown after the lines, before the masked box
  std::string* masked_text = nullptr;  // edited in place when set
  std::string masked_label;
  std::vector<std::string> buttons;
};

// One widget drawn in a frame. The toolkit's own modal lists its texts and buttons with a
// `state` ("enabled", "masked" ...); the interface's controls record the rest: the kind ("tab",
// "group", "button", "menuItem" ...), the label as drawn, the first line of the tooltip, the
// shown value of a field, the rectangle in window points, whether it is enabled and drawn
// selected, the window area it lies in ("tabs", "ribbon", "popup" ...) and the enclosing
// group's caption or container's title. Tests read them through the control channel.
struct Widget {
  std::string kind;
  std::string label;
  std::string state;
  Rect rect;
  std::string hover{};
  std::optional<std::string> value{};
  bool enabled = true;
  bool selected = false;
  std::string area{};
  std::string group{};
};

// The look of the toolkit's own widgets for one brightness.
struct WidgetLook {
  Color fill;            // both fills of the state
  Stroke border;
  Stroke foreground;
  float rounding = 4;
};

struct Shadow {
  Point offset;
  float blur = 0;
  float spread = 0;
  Color color{0, 0, 0, 0};
};

struct Visuals {
  bool dark = false;
  Color panel_fill, window_fill;
  Stroke window_stroke;
  float window_rounding = 6, menu_rounding = 6;
  Shadow window_shadow, popup_shadow;
  Color extreme_background, faint_background, hyperlink;
  Color selection_fill;
  Stroke selection_stroke;
  std::optional<Color> weak_text;  // none: derived from the text colour
  WidgetLook noninteractive, inactive, hovered, active, open;
};

// Spacing and text sizes (points).
struct Spacing {
  Point item_spacing{8, 3};
  Point button_padding{4, 1};
  Point interact_size{40, 18};
  float menu_margin = 6;
  float tooltip_delay = 0.5F;
  float animation_time = 1.0F / 12.0F;
  float small_size = 9, body_size = 12.5F, button_size = 12.5F, heading_size = 18;
  FontFamily heading_family = FontFamily::Proportional;
};

struct Style {
  Visuals visuals;
  Spacing spacing;
};

enum class ThemePreference : std::uint8_t { Light, Dark, System };

// The two styles the toolkit keeps and which one is in force.
struct Styles {
  Style light;
  Style dark;
  ThemePreference preference = ThemePreference::System;
};

// The toolkit's own light and dark styles, which the interface's themes start from.
Style default_style(bool dark);

// Asks a sleeping event loop to paint again; safe from any thread.
class Waker {
 public:
  virtual ~Waker() = default;
  virtual void request_repaint() = 0;
  virtual void request_repaint_after(double ms) = 0;
};

// The pointer's look over an area.
enum class Cursor : std::uint8_t {
  Default,
  Text,
  Crosshair,
  Hand,
  Move,
  ResizeHorizontal,
  ResizeVertical,
  ResizeNwse,  // north-west to south-east
  ResizeNesw,  // north-east to south-west
};
// One face the toolkit bakes into its glyph atlas. The bytes are borrowed: whoever hands the
// definitions over keeps them alive for the rest of the run. `ranges` lists the characters to
// bake as inclusive pairs; empty bakes the toolkit's default set.
struct FontFace {
  std::string name;
  std::span<const std::uint8_t> bytes;
  std::uint32_t index = 0;  // the face's index in a collection
  std::vector<std::pair<char32_t, char32_t>> ranges;
};

// The name that stands for the toolkit's own built-in font in a family.
inline constexpr std::string_view kToolkitDefaultFont = "default";

// The faces and, for each of the four families, the names of its faces in order: a character
// is drawn with the first face that has it.
struct FontDefinitions {
  std::vector<FontFace> faces;
  std::array<std::vector<std::string>, 4> families;  // by FontFamily

  std::vector<std::string>& family(FontFamily f) { return families[static_cast<std::size_t>(f)]; }
  const std::vector<std::string>& family(FontFamily f) const { return families[static_cast<std::size_t>(f)]; }
};

class Ui;
struct DialogWindow;

// The toolkit context during one frame.
class Context : public Waker {
 public:
  // Input and frame.
  virtual const RawInput& input() const = 0;
  virtual std::uint64_t frame_number() const = 0;
  // Zoom: pixels per point = zoom factor x the framebuffer's scale.
  virtual float zoom_factor() const = 0;
  virtual void set_zoom_factor(float zoom) = 0;
  virtual float pixels_per_point() const = 0;
  // The system's light or dark mode; none when unknown.
  virtual std::optional<bool> system_dark() const = 0;
  // The window.
  virtual WindowInfo window_info() const = 0;
  // The window's X11 id, for dialogs of other programs that should be modal to it.
  virtual std::optional<std::uint64_t> native_window_id() const { return std::nullopt; }
  virtual Rect screen_rect() const = 0;  // the window's drawing area, in points
  virtual bool close_requested() const = 0;
  // Viewport commands, applied after the frame.
  virtual void set_title(const std::string& title) = 0;
  virtual void focus() = 0;
  virtual void set_inner_size(float width, float height) = 0;
  virtual void set_outer_position(float x, float y) = 0;
  virtual void close() = 0;
  virtual void cancel_close() = 0;
  virtual void open_url(const std::string& url) = 0;
  // The presented frame comes back as a Screenshot event of a later frame.
  virtual void screenshot(std::uint64_t user_data) = 0;
  // Textures: replaced in place by name, linear filtering, clamped to the edge.
  virtual TextureHandle load_texture(const std::string& name, const Image& image) = 0;
  // Replaces the rows from `top` of a texture this context made by `rows`, as wide as it; rows
  // past its bottom are left out.
  virtual void update_texture_rows(const TextureHandle& texture, std::uint32_t top, const Image& rows) = 0;
  virtual Painter& painter() = 0;
  virtual Memory& memory() = 0;
  // The light and dark styles and the preference between them, applied from the next frame.
  virtual Styles& styles() = 0;
  // The interface fonts, baked before the next frame; until then the previous ones stay.
  virtual void set_fonts(FontDefinitions definitions) = 0;
  // Shows the modal for this frame; the index of the button answered in this frame, if any.
  virtual std::optional<std::size_t> modal(const Modal& modal) = 0;
  // Shows a dialog window for this frame with `body` laid out inside (ui/toolkit/dialog_ui.h); true
  // when its title bar's close button was pressed.
  virtual bool dialog_window(const DialogWindow& window, const std::function<void(Ui&)>& body) = 0;
  virtual std::shared_ptr<Waker> waker() = 0;
  // The widgets drawn in the last finished frame, in drawing order.
  virtual std::vector<Widget> widgets() const { return {}; }
  // The largest texture side the graphics device accepts, in pixels.
  virtual std::uint32_t max_texture_side() const { return 16384; }
  // Whether the pointer is over one of the toolkit's own windows or popups, or held by one
  // of its widgets, rather than over the background the page view paints on.
  virtual bool pointer_on_widgets() const { return false; }
  // Whether one of the toolkit's widgets (a text field) holds the keyboard.
  virtual bool widget_has_keyboard() const { return false; }
  // Takes the keyboard from the toolkit's widgets, such as a field of a window that has just
  // closed, which would otherwise hold it into the next frame.
  virtual void release_widget_keyboard() {}
  // The pointer's shape for this frame.
  virtual void set_cursor(Cursor) {}
  // Where text input happens, for the input method's window (window points).
  virtual void set_text_input_rect(const Rect&) {}
  // Places the text on the system clipboard.
  virtual void copy_text(const std::string&) {}
  // Places the content on the system clipboard, in every form it has where the system's
  // clipboard takes more than text; its text alone elsewhere.
  virtual void copy_content(CopiedContent content) { copy_text(content.text); }
  // Text typed while the keyboard moves to a text field that takes it in a later frame (a dialog
  // opening on its first text box): kept in place of the frame's other typing, with what is
  // typed meanwhile, and given to the first toolkit text field that takes the keyboard within
  // some frames; dropped after that. While a dialog is shown, typing that no field took (typed
  // as Tab moved the keyboard on) is kept the same way.
  virtual void hold_typing(std::string text) { (void)text; }
  // Adds a widget to this frame's list; published when the frame ends.
  virtual void record_widget(Widget widget) { (void)widget; }
  // Hands the held primary button to the system, which moves the window with the pointer
  // until it is released (a drag on the interface's own title bar).
  virtual void start_window_move() {}
  // Maximises a restored window and restores a maximised one.
  virtual void toggle_maximized() {}
};

}  // namespace ui::toolkit

namespace ui {
// The toolkit's geometry, colour and text types, the vocabulary of every part of the interface,
// by their short names.
using toolkit::Align;
using toolkit::Color;
using toolkit::FontFamily;
using toolkit::Point;
using toolkit::Rect;
}  // namespace ui
