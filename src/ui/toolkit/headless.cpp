/*
 * Runs the App's frames without a window and records what they do, so that a test can compare it
 * as text. run_frame takes the scripted input, lets the App handle and draw the frame into this
 * context, then publishes the widgets recorded meanwhile. RecordingPainter turns each painting
 * call into one string in `calls`. It knows pictures by pointer only, so load_texture registers
 * each name with it. Modals take typing and answers from queues that the test fills beforehand.
 */
#include "ui/toolkit/headless.h"

#include <fmt/format.h>

#include "ui/shell/app.h"

namespace ui::toolkit {
namespace {

std::string rect_text(const Rect& r) { return fmt::format("{} {} {} {}", r.left, r.top, r.right, r.bottom); }

}  // namespace

void RecordingPainter::fill_rect(const Rect& rect, Color c) {
  calls.push_back(fmt::format("rect {} #{:02X}{:02X}{:02X}{:02X}", rect_text(rect), c.r, c.g, c.b, c.a));
}

void RecordingPainter::image(const TextureHandle& texture, const Rect& rect) {
  // A texture that did not come through load_texture has no entry here and is written as "?".
  const auto it = names.find(texture.get());
  calls.push_back(fmt::format("image {} {}", it == names.end() ? "?" : it->second, rect_text(rect)));
}

void RecordingPainter::image_part(const TextureHandle& texture, const Rect& rect, const Rect& uv, Color tint) {
  const auto it = names.find(texture.get());
  calls.push_back(fmt::format("image-part {} {} uv {} tint #{:02X}{:02X}{:02X}{:02X}", it == names.end() ? "?" : it->second,
                              rect_text(rect), rect_text(uv), tint.r, tint.g, tint.b, tint.a));
}

void RecordingPainter::push_clip(const Rect& rect) { calls.push_back("clip " + rect_text(rect)); }

void RecordingPainter::pop_clip() { calls.push_back("unclip"); }

namespace {

// Negative zero compares equal to 0 and is replaced, so it prints as 0.000 and not as -0.000.
std::string num(float v) { return fmt::format("{:.3f}", v == 0 ? 0.0F : v); }
std::string colour_text(Color c) { return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a); }
std::string paint_text(Color fill, Stroke stroke) {
  return fmt::format("fill {} stroke {} {}", colour_text(fill), num(stroke.width), colour_text(stroke.color));
}

}  // namespace

void RecordingPainter::path(std::span<const Point> points, bool closed, Color fill, Stroke stroke) {
  std::string call = closed ? "path closed" : "path open";
  for (const Point& p : points) call += " " + num(p.x) + "," + num(p.y);
  calls.push_back(call + " " + paint_text(fill, stroke));
}

void RecordingPainter::rounded_rect(const Rect& r, float radius, Color fill, Stroke stroke) {
  calls.push_back(fmt::format("rrect {} {} {} {} radius {} {}", num(r.left), num(r.top), num(r.right), num(r.bottom),
                              num(radius), paint_text(fill, stroke)));
}

void RecordingPainter::circle(Point centre, float radius, Color fill, Stroke stroke) {
  calls.push_back(fmt::format("circle {},{} {} {}", num(centre.x), num(centre.y), num(radius), paint_text(fill, stroke)));
}

void RecordingPainter::text(Point anchor, Align horizontal, Align vertical, std::string_view text, float size,
                            FontFamily family, Color color) {
  // Alignments and family are written as their enum numbers. The text goes last because it may
  // itself contain spaces.
  calls.push_back(fmt::format("text {},{} {} {} {} {} {} {}", num(anchor.x), num(anchor.y), static_cast<int>(horizontal),
                              static_cast<int>(vertical), num(size), static_cast<int>(family), colour_text(color), text));
}

HeadlessContext::HeadlessContext() : waker_(std::make_shared<HeadlessWaker>()) {}

void HeadlessContext::run_frame(App& app) {
  input_ = std::move(next_input);
  next_input = {};
  // The exchange makes a close request last for one frame: the next run_frame reads false unless
  // the test sets it again.
  close_request_now_ = std::exchange(close_request, false);
  painter_.calls.clear();
  widgets_.clear();
  app.inject_input(input_);
  app.frame(*this);
  app.draw(*this);
  // widgets() reads last_widgets_, so code that asks during a frame sees the frame before it.
  last_widgets_ = std::exchange(widgets_, {});
  ++frame_;
}

TextureHandle HeadlessContext::load_texture(const std::string& name, const Image& image) {
  ++texture_uploads;
  auto& slot = textures[name];
  if (slot) {
    // The existing object gets the new pixels, so handles given out earlier show them too.
    slot->replace(image);
  } else {
    slot = std::make_shared<HeadlessTexture>(image);
  }
  painter_.names[slot.get()] = name;
  return slot;
}

void HeadlessContext::update_texture_rows(const TextureHandle& texture, std::uint32_t top, const Image& rows) {
  ++texture_row_updates;
  if (auto* headless = dynamic_cast<HeadlessTexture*>(texture.get())) headless->replace_rows(top, rows);
}

std::optional<std::size_t> HeadlessContext::modal(const Modal& modal) {
  Modal copy = modal;
  // The recorded copy may outlive the caller's strings, so it must not keep pointers to them.
  copy.masked_text = nullptr;
  for (ModalField& field : copy.fields) field.text = nullptr;
  for (std::size_t i = 0; i < modal.buttons.size(); ++i) {
    const std::string& button = modal.buttons[i];
    // Button 2, for example, covers 160 to 240 from the left.
    const float left = 80.0F * static_cast<float>(i);
    Widget w{"button", button, "enabled", Rect{left, 0, left + 80, 20}};
    w.area = "dialog";
    w.group = modal.title;
    widgets_.push_back(std::move(w));
  }
  modals.push_back(std::move(copy));
  // The exchange empties the scripted text, so a masked field further down gets nothing more in
  // this frame.
  if (modal.masked_text != nullptr) *modal.masked_text += std::exchange(masked_typing, std::string());
  for (std::size_t i = 0; i < modal.fields.size(); ++i) {
    std::string* text = modal.fields[i].text;
    if (text == nullptr) continue;
    if (modal.fields[i].masked) *text += std::exchange(masked_typing, std::string());
    // The index counts masked fields too: with a masked field 0, the plain field after it takes
    // entry 1.
    if (i < field_typing.size()) *text += std::exchange(field_typing[i], std::string());
  }
  // An empty queue and a queued nullopt both mean that no button was pressed in this frame.
  if (modal_answers.empty()) return std::nullopt;
  const std::optional<std::size_t> answer = modal_answers.front();
  modal_answers.pop_front();
  return answer;
}

}  // namespace ui::toolkit
