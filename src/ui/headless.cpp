/*
 * Records a frame as data instead of showing it: painter calls become text lines, and modals and
 * their buttons are stored. A caller queues input, modal answers and masked typing, calls
 * run_frame, then reads the records. The painter's lines last until the next run_frame.
 */
#include "ui/headless.h"

#include <fmt/format.h>

#include "ui/app.h"

namespace ui::toolkit {
namespace {

std::string rect_text(const Rect& r) { return fmt::format("{} {} {} {}", r.left, r.top, r.right, r.bottom); }

}  // namespace

void RecordingPainter::fill_rect(const Rect& rect, Color c) {
  calls.push_back(fmt::format("rect {} #{:02X}{:02X}{:02X}{:02X}", rect_text(rect), c.r, c.g, c.b, c.a));
}

void RecordingPainter::image(const TextureHandle& texture, const Rect& rect) {
  // Names are keyed by texture address and entered by load_texture; an unknown texture shows as
  // "?".
  const auto it = names.find(texture.get());
  calls.push_back(fmt::format("image {} {}", it == names.end() ? "?" : it->second, rect_text(rect)));
}

void RecordingPainter::push_clip(const Rect& rect) { calls.push_back("clip " + rect_text(rect)); }

void RecordingPainter::pop_clip() { calls.push_back("unclip"); }

HeadlessContext::HeadlessContext() : waker_(std::make_shared<HeadlessWaker>()) {}

void HeadlessContext::run_frame(App& app) {
  input_ = std::move(next_input);
  // Queued input serves one frame only.
  next_input = {};
  close_request_now_ = std::exchange(close_request, false);
  painter_.calls.clear();
  last_widgets_ = std::exchange(widgets_, {});
  app.inject_input(input_);
  app.frame(*this);
  app.draw(*this);
  ++frame_;
}

TextureHandle HeadlessContext::load_texture(const std::string& name, const Image& image) {
  ++texture_uploads;
  auto& slot = textures[name];
  if (slot) {
    // Reusing the object lets handles given out earlier see the new image.
    slot->replace(image);
  } else {
    slot = std::make_shared<HeadlessTexture>(image);
  }
  painter_.names[slot.get()] = name;
  return slot;
}

std::optional<std::size_t> HeadlessContext::modal(const Modal& modal) {
  Modal copy = modal;
  // The stored copy outlives this call, so it must not keep the caller's pointer.
  copy.masked_text = nullptr;
  for (const std::string& button : modal.buttons) {
    // With two widgets already recorded, the next button spans 160 to 240.
    const float left = 80.0F * static_cast<float>(widgets_.size());
    widgets_.push_back(Widget{"button", button, "enabled", Rect{left, 0, left + 80, 20}});
  }
  modals.push_back(std::move(copy));
  if (modal.masked_text != nullptr) *modal.masked_text += std::exchange(masked_typing, std::string());
  if (modal_answers.empty()) return std::nullopt;
  const std::optional<std::size_t> answer = modal_answers.front();
  modal_answers.pop_front();
  return answer;
}

}  // namespace ui::toolkit
