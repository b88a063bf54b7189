// The automation requests of the control channel, carried out on the interface thread inside
// the frame pump: injected keys, text and pointer input, window requests, page and window
// pictures, the inspection of the interface state, the command list and any command by name.
// Every problem becomes a failure reply; nothing here throws. Interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"
#include "ui/control/control_channel.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::control {

inline constexpr std::string_view kDefaultRenderPath = "/tmp/scrivano-page.png";
inline constexpr std::string_view kDefaultScreenshotPath = "/tmp/scrivano-screenshot.png";
inline constexpr std::uint32_t kDefaultDragSteps = 8;
inline constexpr std::uint32_t kMaxDragSteps = 100;
inline constexpr std::uint32_t kMaxClicks = 3;
inline constexpr double kScreenshotDelayMs = 120;
inline constexpr std::uint32_t kScreenshotFrames = 3;
inline constexpr double kDeferredDeadlineMs = 8000;
inline constexpr double kDeferredTickMs = 16;
inline constexpr std::string_view kNoFrameError = "no frame was presented (window hidden?); use ui.render";

// A screenshot answered in a later frame, once one was presented.
struct PendingScreenshot {
  std::optional<std::string> path;
  bool inline_bytes = false;  // answer the PNG's bytes instead of writing a file
};

// {"ok": true, "result": value} or {"ok": false, "error": text} (its quotes and length kept
// short, base::short_quotes), or a pending screenshot.
using Outcome = std::variant<base::Json, PendingScreenshot>;

base::Json success(base::Json result);
base::Json failure(std::string_view error);
// The refusal of a command that would replace or close a document with unsaved changes.
std::string unsaved_refusal(std::string_view id);

// Carries out one request. Besides the automation requests, "ui.widgets" lists the widgets
// of the last frame (kind, label, state, rectangle), for tests, with "frame" (the frames
// drawn so far) and "pendingInput" (injected events not yet handed to a frame);
// "engine.typeParagraphs" types {"text"} with each line feed starting a paragraph, in one
// request; and a save or export whose "path" is a folder is refused.
Outcome handle_request(App& app, toolkit::Context& ctx, std::string_view method, const base::Json& params);
// Whether `name` is one of the channel's own methods (listed in engine/interface_commands.h);
// any other name runs as a command.
bool is_method(std::string_view name);

// Writes the window picture (premultiplied RGBA) as a PNG file, replacing the target whole,
// and answers {"height", "path", "width"}; the failure is "{path}: {error}". With
// `inline_bytes` no file is written and the answer is {"height", "png" (Base64), "width"}.
base::Json screenshot(const toolkit::Image& image, const std::optional<std::string>& path, bool inline_bytes = false);

// The interface state after the last frame (the "ui.inspect" reply).
base::Json inspect_ui(App& app, const toolkit::Context& ctx);

// The caret on screen: its top point and height, from the session's caret and the page
// rectangles of the last paint; none when the caret's page is not recorded.
struct ScreenCaret {
  float x = 0;
  float y = 0;
  float h = 0;
};
std::optional<ScreenCaret> caret_rect(App& app);

// A deferred screenshot reply waiting for its picture.
struct DeferredReply {
  ReplySender reply;
  std::optional<std::string> path;
  std::uint64_t id = 0;
  double deadline_ms = 0;
  bool inline_bytes = false;
};
// A screenshot to ask the window for once it is due and enough frames have passed.
struct FrameShot {
  std::uint64_t id = 0;
  double due_ms = 0;
  std::uint32_t frames = 0;
};

// The frame pump's two steps: drain the queued requests, and finish deferred replies.
void pump_requests(App& app, toolkit::Context& ctx);
void pump_deferred(App& app, toolkit::Context& ctx);

}  // namespace ui::control
