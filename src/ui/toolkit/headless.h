// The toolkit without a window or a graphics context, for tests: frames run with injected
// input, textures stay in memory, painting and viewport commands are recorded, and modals and
// dialog windows answer from a script; a modal's buttons are listed as widgets of the frame, at
// a made-up place (one 80 x 20 rectangle after another from the top-left corner), and a dialog
// window's widgets on made-up rows inside it (dialog_ui_headless.cpp). Interface thread, apart
// from the waker.
#pragma once

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::toolkit {

class HeadlessTexture : public Texture {
 public:
  explicit HeadlessTexture(Image image) : image_(std::move(image)) {}
  std::array<std::uint32_t, 2> size() const override { return {image_.width, image_.height}; }
  const Image& image() const { return image_; }
  void replace(Image image) { image_ = std::move(image); }
  void replace_rows(std::uint32_t top, const Image& rows) {
    if (rows.width != image_.width || top >= image_.height) return;
    const std::size_t stride = std::size_t{image_.width} * 4;
    const std::size_t count = std::min<std::size_t>(rows.height, image_.height - top);
    std::copy_n(rows.rgba.begin(), count * stride, image_.rgba.begin() + static_cast<std::ptrdiff_t>(top * stride));
  }

 private:
  Image image_;
};

class HeadlessWaker : public Waker {
 public:
  void request_repaint() override { ++repaints; }
  void request_repaint_after(double ms) override {
    ++delayed_repaints;
    last_delay_ms = ms;
  }
  std::atomic<int> repaints{0};
  std::atomic<int> delayed_repaints{0};
  std::atomic<double> last_delay_ms{0};
};

// One painting call, as text: "rect L T R B #RRGGBBAA", "image NAME L T R B", "clip ...", "unclip",
// and the vector shapes "path open|closed X,Y ... fill #.. stroke W #..", "rrect L T R B radius R
// fill #.. stroke W #..", "circle X,Y R fill #.. stroke W #..", "text X,Y H V SIZE FAMILY #.. TEXT"
// (numbers to 1/1000).
class RecordingPainter : public Painter {
 public:
  void fill_rect(const Rect& rect, Color color) override;
  void image(const TextureHandle& texture, const Rect& rect) override;
  void image_part(const TextureHandle& texture, const Rect& rect, const Rect& uv, Color tint) override;
  void push_clip(const Rect& rect) override;
  void pop_clip() override;
  void path(std::span<const Point> points, bool closed, Color fill, Stroke stroke) override;
  void rounded_rect(const Rect& rect, float radius, Color fill, Stroke stroke) override;
  void circle(Point centre, float radius, Color fill, Stroke stroke) override;
  void text(Point anchor, Align horizontal, Align vertical, std::string_view text, float size, FontFamily family,
            Color color) override;
  std::vector<std::string> calls;
  std::map<const Texture*, std::string> names;
};

class HeadlessContext : public Context {
 public:
  HeadlessContext();

  // ---- What a test sets ----
  RawInput next_input;                            // the input of the next frame
  Rect screen{0, 0, 1440, 920};
  float framebuffer_scale = 1;
  WindowInfo info;
  bool close_request = false;                     // a close was asked for in the next frame
  std::deque<std::optional<std::size_t>> modal_answers;  // one per frame a modal shows
  std::string masked_typing;                      // appended to the first masked box shown
  std::vector<std::string> field_typing;          // entry i appended to plain box i when shown

  // Dialog windows lay their widgets out one row of 20 points after another and answer from
  // these, each answer taken the next time its widget is drawn.
  std::map<std::string, std::string> dialog_typing;     // appended to the text box with this id
  std::multiset<std::string> dialog_clicks;             // buttons, boxes, radios, list rows by label
  std::map<std::string, std::size_t> dialog_choices;    // drop-down id -> chosen index
  std::map<std::string, float> dialog_values;           // draggable number or spin id -> value
  bool dialog_close_button = false;                     // the next dialog window's close button

  // ---- What the frames did ----
  struct ShownDialog {
    std::string title;
    std::string id;
    Rect rect;
  };
  std::vector<ShownDialog> dialog_windows;  // every dialog window shown, frame after frame
  std::vector<std::string> titles;
  std::vector<std::string> urls;
  std::vector<std::uint64_t> screenshots;
  std::vector<Point> inner_sizes;
  int focus_requests = 0;
  std::vector<Modal> modals;  // copies, without the text pointers
  std::map<std::string, std::shared_ptr<HeadlessTexture>> textures;
  int texture_uploads = 0;
  bool closed = false;
  bool close_cancelled = false;
  std::vector<FontDefinitions> fonts;  // every set of fonts handed over

  // Runs one frame the way the desktop program does: raw input through the App's hook,
  // then the frame pump, then drawing.
  void run_frame(App& app);
  // Starts a frame of its own for widgets drawn without an App: the next input becomes this
  // frame's, the frame number moves on and the recorded painting starts afresh.
  void begin_bare_frame() {
    input_ = std::move(next_input);
    next_input = {};
    painter_.calls.clear();
    ++frame_;
  }
  // Ends a bare frame: what it recorded becomes the widgets of the last frame.
  void end_bare_frame() { last_widgets_ = std::exchange(widgets_, {}); }

  const RawInput& input() const override { return input_; }
  std::uint64_t frame_number() const override { return frame_; }
  float zoom_factor() const override { return zoom_; }
  void set_zoom_factor(float zoom) override { zoom_ = zoom; }
  float pixels_per_point() const override { return zoom_ * framebuffer_scale; }
  std::optional<bool> system_dark() const override { return system_dark_mode; }
  WindowInfo window_info() const override { return info; }
  Rect screen_rect() const override { return {screen.left, screen.top, screen.right / zoom_, screen.bottom / zoom_}; }
  bool close_requested() const override { return close_request_now_; }
  void set_title(const std::string& title) override { titles.push_back(title); }
  void focus() override { ++focus_requests; }
  void set_inner_size(float width, float height) override { inner_sizes.push_back({width, height}); }
  void set_outer_position(float x, float y) override { outer_position = Point{x, y}; }
  void close() override { closed = true; }
  void cancel_close() override { close_cancelled = true; }
  void open_url(const std::string& url) override { urls.push_back(url); }
  void screenshot(std::uint64_t user_data) override { screenshots.push_back(user_data); }
  TextureHandle load_texture(const std::string& name, const Image& image) override;
  void update_texture_rows(const TextureHandle& texture, std::uint32_t top, const Image& rows) override;
  int texture_row_updates = 0;
  Painter& painter() override { return painter_; }
  Memory& memory() override { return memory_; }
  Styles& styles() override { return styles_; }
  void set_fonts(FontDefinitions definitions) override { fonts.push_back(std::move(definitions)); }
  std::shared_ptr<Waker> waker() override { return waker_; }
  std::optional<std::size_t> modal(const Modal& modal) override;
  bool dialog_window(const DialogWindow& window, const std::function<void(Ui&)>& body) override;
  void request_repaint() override { waker_->request_repaint(); }
  void request_repaint_after(double ms) override { waker_->request_repaint_after(ms); }

  std::vector<Widget> widgets() const override { return last_widgets_; }
  std::uint32_t max_texture_side() const override { return max_texture; }
  bool pointer_on_widgets() const override { return pointer_on_popup; }
  bool widget_has_keyboard() const override { return field_has_keyboard; }
  void release_widget_keyboard() override { field_has_keyboard = false; }
  void set_cursor(Cursor cursor) override { this->cursor = cursor; }
  void set_text_input_rect(const Rect& rect) override { text_input_rect = rect; }
  void copy_text(const std::string& text) override { copied.push_back(text); }
  void copy_content(CopiedContent content) override {
    copied.push_back(content.text);
    copied_content = std::move(content);
  }
  void hold_typing(std::string text) override { held_typing += text; }

  // ---- Page-view services a test sets or reads ----
  std::uint32_t max_texture = 16384;
  bool pointer_on_popup = false;
  bool field_has_keyboard = false;
  Cursor cursor = Cursor::Default;
  std::optional<Rect> text_input_rect;
  std::vector<std::string> copied;
  std::optional<CopiedContent> copied_content;  // the last content copied with its forms
  std::string held_typing;  // what `hold_typing` was given
  void record_widget(Widget widget) override { widgets_.push_back(std::move(widget)); }
  void start_window_move() override { ++window_moves; }
  void toggle_maximized() override { ++maximize_toggles; }
  int window_moves = 0;
  int maximize_toggles = 0;

  RecordingPainter& recorded() { return painter_; }
  HeadlessWaker& repaints() { return *waker_; }
  std::optional<Point> outer_position;
  std::optional<bool> system_dark_mode;  // what system_dark reports

 private:
  RawInput input_;
  std::uint64_t frame_ = 0;
  float zoom_ = 1;
  bool close_request_now_ = false;
  RecordingPainter painter_;
  Memory memory_;
  std::vector<Widget> widgets_;
  std::vector<Widget> last_widgets_;
  Styles styles_{default_style(false), default_style(true), ThemePreference::System};
  std::map<std::string, Point> dialog_sizes_;  // each dialog window's size in its last frame
  std::shared_ptr<HeadlessWaker> waker_;
};

}  // namespace ui::toolkit
