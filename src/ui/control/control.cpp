/*
 * Carries out automation requests between frames and answers them. pump_requests drains the
 * channel and hands each request to handle_request, which looks the name up in a method table and
 * otherwise runs it as an application command. Pointer, key and text methods only append events to
 * the app's input queue, so their reply comes before the input takes effect. A screenshot cannot
 * be answered at once: pump_requests files a picture order and a waiting reply under one id, and
 * later pump_deferred calls ask for the picture, match it by that id and send the reply or a
 * timeout failure.
 */
#include "ui/control/control.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "base/ascii.h"
#include "commands/command_kit.h"
#include "commands/text/text.h"
#include "base/atomic_file.h"
#include "base/read_file.h"
#include "base/short_text.h"
#include "engine/catalog.h"
#include "engine/interface_commands.h"
#include "base/base64.h"
#include "engine/io.h"
#include "engine/json/doc_drawings.h"
#include "engine/session_state_json.h"
#include "layout/query/caret.h"
#include "layout/result.h"
#include "render/png.h"
#include "ui/page_view/canvas.h"
#include "ui/shell/app.h"

namespace ui::control {
namespace {

using base::Json;
namespace ev = toolkit::event;
namespace ic = engine::interface_commands;

// A member of `params` when it is an object holding it, as the commands read theirs.
using commands::param;

// Accepts integers and fractions but not numbers written as strings, and narrows the value to
// float.
std::optional<float> number(const Json& params, std::string_view key) {
  const Json* v = param(params, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return static_cast<float>(v->get<double>());
}

// A negative number, a fraction or a string gives none, as a missing key does, so callers fall
// back to their defaults: both -1 and 2.5 are ignored. The signed branch serves values that were
// stored as signed integers though they are not negative.
std::optional<std::uint64_t> count(const Json& params, std::string_view key) {
  const Json* v = param(params, key);
  if (v == nullptr) return std::nullopt;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v->get<std::int64_t>());
  return std::nullopt;
}

std::optional<std::string> text(const Json& params, std::string_view key) {
  const Json* v = param(params, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

// Only a JSON true counts; 1 or "true" reads as false.
bool flag(const Json& params, std::string_view key) {
  const Json* v = param(params, key);
  return v != nullptr && v->is_boolean() && v->get<bool>();
}

// The three names "cmd", "command" and "ctrl" mean the same here, and both fields are set
// together. Code that releases ctrl has to clear command too, as press_key does.
toolkit::Modifiers modifiers(const Json& params) {
  toolkit::Modifiers m;
  m.ctrl = flag(params, "cmd") || flag(params, "command") || flag(params, "ctrl");
  m.command = m.ctrl;
  m.alt = flag(params, "alt");
  m.shift = flag(params, "shift");
  return m;
}

// Aliases tried, lower-cased, after the toolkit's own names.
struct KeyAlias {
  std::string_view alias;
  std::string_view key;
};
// The aliases must stay in lower case, since key_named compares them with a lowered name.
constexpr KeyAlias kKeyAliases[] = {
    {"up", "ArrowUp"},     {"down", "ArrowDown"},     {"left", "ArrowLeft"},   {"right", "ArrowRight"},
    {"esc", "Escape"},     {"escape", "Escape"},      {"tab", "Tab"},          {"backspace", "Backspace"},
    {"enter", "Enter"},    {"return", "Enter"},       {"space", "Space"},      {"delete", "Delete"},
    {"home", "Home"},      {"end", "End"},            {"alt", "AltLeft"},      {"altgr", "AltLeft"},
    {"altleft", "AltLeft"}, {"altright", "AltRight"},
};

// The toolkit's own spelling is tried first with its case kept. If it does not know "RETURN", the
// lowered "return" finds the alias row and gives "Enter".
std::optional<std::string> key_named(const std::string& name) {
  if (std::optional<std::string> key = toolkit::key_from_name(name)) return key;
  const std::string lower = base::ascii_lowered(name);
  for (const KeyAlias& row : kKeyAliases) {
    if (lower == row.alias) return std::string(row.key);
  }
  return std::nullopt;
}

// Says only that the events are in the queue. A client learns that they were taken from
// "pendingInput" in the widget listing.
Json queued() { return success(Json{{"queued", true}}); }

// Moves the pointer first, then queues a press and a release per click, numbered from 1 so that
// the receiver can tell a double click. With n = 2 that makes five events: move, press 1, release
// 1, press 2, release 2. A count of 0 becomes 1 and a count of 9 becomes 3, which also keeps the
// number within its byte.
void queue_clicks(App& app, toolkit::Point at, ev::Button button, std::uint64_t n, toolkit::Modifiers mods) {
  n = std::clamp<std::uint64_t>(n, 1, kMaxClicks);
  app.input_queue.emplace_back(ev::PointerMoved{at});
  for (std::uint64_t i = 1; i <= n; ++i) {
    app.input_queue.emplace_back(ev::PointerButton{at, button, true, static_cast<std::uint8_t>(i), mods});
    app.input_queue.emplace_back(ev::PointerButton{at, button, false, static_cast<std::uint8_t>(i), mods});
  }
}

// Gives left, top, width and height, not the two corners: a rectangle from (10, 20) to (110, 50)
// becomes [10, 20, 100, 30].
Json rect_value(const toolkit::Rect& r) {
  return Json::array({base::json_f32(r.left), base::json_f32(r.top), base::json_f32(r.width()),
                      base::json_f32(r.height())});
}

Json from_reply(const engine::session::Reply& reply) {
  return reply ? success(*reply) : failure(reply.error().fmt());
}

Json from_ui(const UiResult& result) { return result ? success(*result) : failure(result.error().text); }

// The pointer's place in a request, with the modifiers held.
struct PointerAt {
  toolkit::Point at;
  toolkit::Modifiers mods;
};

// Both coordinates are required; one alone counts as no pointer.
std::optional<PointerAt> pointer_at(const Json& params) {
  const std::optional<float> x = number(params, "x");
  const std::optional<float> y = number(params, "y");
  if (!x || !y) return std::nullopt;
  return PointerAt{{*x, *y}, modifiers(params)};
}

Outcome move_pointer(App& app, toolkit::Context&, const Json& params) {
  const std::optional<PointerAt> pointer = pointer_at(params);
  if (!pointer) return failure("missing x/y");
  app.input_queue.emplace_back(ev::PointerMoved{pointer->at});
  return queued();
}

// Queues half of a click, always numbered 1. After a press the button stays down until a release
// request, so move requests sent between the two act as a drag.
Outcome primary_button(App& app, const Json& params, bool pressed) {
  const std::optional<PointerAt> pointer = pointer_at(params);
  if (!pointer) return failure("missing x/y");
  app.input_queue.emplace_back(ev::PointerMoved{pointer->at});
  app.input_queue.emplace_back(ev::PointerButton{pointer->at, ev::Button::Primary, pressed, 1, pointer->mods});
  return queued();
}

Outcome press(App& app, toolkit::Context&, const Json& params) { return primary_button(app, params, true); }

Outcome release(App& app, toolkit::Context&, const Json& params) { return primary_button(app, params, false); }

Outcome click(App& app, toolkit::Context&, const Json& params) {
  const std::optional<PointerAt> pointer = pointer_at(params);
  if (!pointer) return failure("missing x/y");
  const std::optional<std::string> button = text(params, "button");
  // A missing button or a name other than "right" means the primary button.
  const ev::Button which = button == "right" ? ev::Button::Secondary : ev::Button::Primary;
  queue_clicks(app, pointer->at, which, count(params, "count").value_or(1), pointer->mods);
  return queued();
}

Outcome drag(App& app, toolkit::Context&, const Json& params) {
  const std::optional<float> x = number(params, "x");
  const std::optional<float> y = number(params, "y");
  const std::optional<float> to_x = number(params, "toX");
  const std::optional<float> to_y = number(params, "toY");
  if (!x || !y || !to_x || !to_y) return failure("missing x/y/toX/toY");
  const std::optional<std::uint64_t> given = count(params, "steps");
  // A missing or unusable step count gives 8; otherwise 0 becomes 1 and 500 becomes 100. At least
  // one step also keeps the division below from dividing by zero.
  const std::uint64_t steps = given ? std::clamp<std::uint64_t>(*given, 1, kMaxDragSteps) : kDefaultDragSteps;
  const toolkit::Modifiers mods = modifiers(params);
  const toolkit::Point from{*x, *y};
  app.input_queue.emplace_back(ev::PointerMoved{from});
  app.input_queue.emplace_back(ev::PointerButton{from, ev::Button::Primary, true, 1, mods});
  // Intermediate moves let the receiver see a gradual drag instead of a jump. From x = 0 to 100 in
  // 4 steps the moves go to 25, 50, 75 and 100.
  for (std::uint64_t j = 1; j <= steps; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(steps);
    app.input_queue.emplace_back(ev::PointerMoved{{*x + t * (*to_x - *x), *y + t * (*to_y - *y)}});
  }
  // Released at the given target itself, so rounding in the interpolation cannot shift the end
  // point.
  app.input_queue.emplace_back(ev::PointerButton{{*to_x, *to_y}, ev::Button::Primary, false, 1, mods});
  return queued();
}

Outcome click_text(App& app, toolkit::Context&, const Json& params) {
  const std::optional<float> x = number(params, "x");
  const std::optional<float> y = number(params, "y");
  if (!x || !y) return failure("missing x/y");
  // Pages count from 0 here, while the render method below defaults to page 1.
  const std::uint64_t page = count(params, "page").value_or(0);
  // Uses the page rectangles of the last paint, so a page without one is refused. The window point
  // is fixed now: if the view scrolls before the events are handled, the click does not follow the
  // page.
  const std::optional<toolkit::Point> at = canvas::page_to_screen(app, static_cast<std::size_t>(page), *x, *y);
  if (!at) return failure("page not on screen");
  queue_clicks(app, *at, ev::Button::Primary, count(params, "count").value_or(1), modifiers(params));
  return success(Json{{"queued", true}, {"screen", Json::array({base::json_f32(at->x), base::json_f32(at->y)})}});
}

// The page picture; with "inline" its bytes come back in the reply ("png", Base64) through a
// private folder of this request's own that is removed at once.
Outcome render(App& app, toolkit::Context&, const Json& params) {
  // The export runs on the session at once, so this method needs no presented frame, unlike a
  // screenshot. Without a usable "scale" the picture is rendered at 2.
  Json args = Json::object();
  args["path"] = text(params, "path").value_or(std::string(kDefaultRenderPath));
  args["page"] = base::json_u64(count(params, "page").value_or(1));
  const std::optional<float> scale = number(params, "scale");
  args["scale"] = base::json_f32(scale.value_or(2.0F));
  if (!flag(params, "inline")) return from_reply(app.session.execute("file.exportPng", args));

  std::error_code ec;
  std::filesystem::path base_folder = std::filesystem::temp_directory_path(ec);
  if (ec) base_folder = "/tmp";
  std::string pattern = (base_folder / "halcyon-page-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, which is why the pattern is a mutable string
  // and why it names the new folder afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return failure(pattern + ": " + std::strerror(errno));
  const std::filesystem::path folder = pattern;
  args["path"] = (folder / "page.png").string();
  engine::session::Reply reply = app.session.execute("file.exportPng", args);
  // This answer stands when the export reports success but its file cannot be read or is over the
  // size limit.
  Outcome answer = failure("page picture not written");
  if (!reply) {
    answer = failure(reply.error().fmt());
  } else if (const base::Result<base::BoundedRead> read =
                 base::read_bounded(folder / "page.png", "page.png", engine::io::kMaxFileBytes);
             read && !read->too_large) {
    const std::vector<std::uint8_t>& bytes = read->bytes;
    Json result = std::move(*reply);
    // The path points into the folder about to be removed, so it would be useless to the client.
    if (result.is_object()) result.erase("path");
    result["png"] = base::base64_encode(bytes);
    answer = success(std::move(result));
  }
  // Reached after success and failure alike, so the folder does not outlive the request. The error
  // code form keeps a failed removal from throwing, and such a failure does not change the answer.
  std::filesystem::remove_all(folder, ec);
  return answer;
}

// The refusal of a command that would write to a folder's path (a save or an export, whose
// "path" names the file it writes), or none.
std::optional<std::string> folder_refusal(std::string_view id, const Json& params) {
  // Commands that write no file may take a folder as "path", so they pass unchecked.
  if (!command_rows(id).writes_file()) return std::nullopt;
  const std::optional<std::string> path = text(params, "path");
  std::error_code ec;
  // A missing or empty path is left for the command itself to judge. If the path cannot be
  // examined, is_directory returns false and the command runs. For "/tmp" the refusal suggests
  // "/tmp/report.docx".
  if (!path || path->empty() || !std::filesystem::is_directory(*path, ec)) return std::nullopt;
  return "`" + std::string(id) + "` refused: " + *path + " is a folder; give a file path in it, for example " +
         (std::filesystem::path(*path) / "report.docx").string();
}

// A command from the channel; one that would replace or close a document with unsaved changes
// is refused, since no one is there to answer the save prompt, and so is a save into a folder.
Outcome run_command(App& app, std::string_view id, const Json& params) {
  // Unsaved changes are checked first, and only for commands that replace the document with these
  // parameters. Both refusals return before the command has touched the session.
  if (app.session.dirty && replaces_document(id, params)) return failure(unsaved_refusal(id));
  if (std::optional<std::string> refused = folder_refusal(id, params)) return failure(*refused);
  return from_ui(app.run_app_command(id, params));
}

// Types a text with every line feed starting a new paragraph, as one request: the commands
// run on the session as the command road runs them ("text.newParagraph", "text.insert" raw),
// then the interface notes a command as it does after any other.
Outcome type_paragraphs(App& app, toolkit::Context&, const Json& params) {
  const std::optional<std::string> typed = text(params, "text");
  if (!typed) return failure("missing text");
  // This request does not go through run_app_command, so the interface state is looked after here:
  // the pending picture change is dropped before typing, and the app is told of a session command
  // afterwards.
  app.picture_to_change.reset();
  const engine::session::Reply reply = commands::text::type_paragraphs(app.session, *typed);
  // Called even when typing failed; the error is then shown in the interface as well as sent back.
  app.after_session_command(true);
  if (!reply) app.set_notice(reply.error().fmt());
  return from_reply(reply);
}

Outcome press_key(App& app, toolkit::Context&, const Json& params) {
  const std::optional<std::string> name = text(params, "key");
  const std::optional<std::string> key = name ? key_named(*name) : std::nullopt;
  if (!key) return failure("unknown key");
  const toolkit::Modifiers mods = modifiers(params);
  // Ctrl+Shift with a key queues four events: the key down and up with both modifiers, ControlLeft
  // up with shift still held, and ShiftLeft up with none.
  app.input_queue.emplace_back(ev::Key{*key, true, false, mods});
  app.input_queue.emplace_back(ev::Key{*key, false, false, mods});
  // Then the modifiers are let go, each release without itself as a keyboard sends it, so
  // that neither the page nor the text fields see them held for what comes next.
  toolkit::Modifiers held = mods;
  // Skips a modifier that was not held, so no release is sent for a key that was never down.
  const auto let_go = [&](bool toolkit::Modifiers::*flag, const char* name) {
    if (!(held.*flag)) return;
    held.*flag = false;
    // modifiers() sets the two together; left set, command would still look held in the release
    // events.
    if (flag == &toolkit::Modifiers::ctrl) held.command = false;
    app.input_queue.emplace_back(ev::Key{name, false, false, held});
  };
  let_go(&toolkit::Modifiers::ctrl, "ControlLeft");
  let_go(&toolkit::Modifiers::shift, "ShiftLeft");
  let_go(&toolkit::Modifiers::alt, "AltLeft");
  return queued();
}

Outcome type_text(App& app, toolkit::Context&, const Json& params) {
  const std::optional<std::string> typed = text(params, "text");
  if (!typed) return failure("missing text");
  // The whole text travels as one event, line feeds included; type_paragraphs is the method that
  // splits it into paragraphs.
  app.input_queue.emplace_back(ev::Text{*typed});
  return queued();
}

Outcome focus_window(App& app, toolkit::Context& ctx, const Json&) {
  ctx.focus();
  // The window takes the focus now, while the page gets it through this flag once the canvas
  // handles it.
  app.canvas.canvas_focus_request = true;
  return success(Json::object());
}

Outcome resize_window(App&, toolkit::Context& ctx, const Json& params) {
  const std::optional<float> width = number(params, "width");
  const std::optional<float> height = number(params, "height");
  if (!width || !height) return failure("missing width/height");
  ctx.set_inner_size(*width, *height);
  return success(Json::object());
}

Outcome quit(App& app, toolkit::Context&, const Json&) {
  // Only raises a flag, so the request can still be answered before the window closes.
  app.close_window = true;
  return success(Json::object());
}

Outcome take_screenshot(App&, toolkit::Context&, const Json& params) {
  // No picture is taken here. This result makes pump_requests schedule one and hold the reply
  // back.
  return PendingScreenshot{text(params, "path"), flag(params, "inline")};
}

Outcome inspect(App& app, toolkit::Context& ctx, const Json&) { return success(inspect_ui(app, ctx)); }

Outcome parity(App& app, toolkit::Context&, const Json&) {
  return success(engine::catalog::parity_report(app.session.registry()));
}

Outcome list_widgets(App& app, toolkit::Context& ctx, const Json&) {
  Json widgets = Json::array();
  for (const toolkit::Widget& w : ctx.widgets()) {
    widgets.push_back(Json{{"kind", w.kind},
                           {"label", w.label},
                           {"hover", w.hover},
                           {"value", w.value ? Json(*w.value) : Json(nullptr)},
                           {"rect", rect_value(w.rect)},
                           {"enabled", w.enabled},
                           {"selected", w.selected},
                           {"area", w.area},
                           {"group", w.group}});
  }
  // With the count of frames drawn so far and the injected input not yet handed to a frame,
  // so that a client can wait until its input has been taken and drawn.
  return success(Json{{"frame", base::json_u64(ctx.frame_number())},
                      {"pendingInput", base::json_u64(app.input_queue.size())},
                      {"widgets", std::move(widgets)}});
}

Outcome inspect_document(App& app, toolkit::Context&, const Json& params) {
  return from_reply(app.session.execute(engine::interface_commands::kInspectDocument.id, params));
}

Outcome run_named_command(App& app, toolkit::Context&, const Json& params) {
  // "command" wins over "id"; a value that is not a string counts as missing.
  std::optional<std::string> id = text(params, "command");
  if (!id) id = text(params, "id");
  if (!id) return failure("missing `command`");
  const Json* given = param(params, "params");
  // Goes straight to run_command, so a name given here is not looked up among the channel's
  // methods. Missing parameters become an empty object.
  return run_command(app, *id, given != nullptr ? *given : Json::object());
}

// Declared ahead because the table needs its address, while its body searches the table through
// method_named.
Outcome list_commands(App& app, toolkit::Context&, const Json&);

// A method of the channel: its name (the listing's text of it is in
// engine/interface_commands.h) and what carries it out.
struct Method {
  std::string_view name;
  Outcome (*run)(App& app, toolkit::Context& ctx, const Json& params);
};

// A name missing from this table is run as an application command. Two ids share
// run_named_command, so they behave alike.
constexpr Method kMethods[] = {
    {ic::kKey.id, &press_key},
    {ic::kText.id, &type_text},
    {ic::kMove.id, &move_pointer},
    {ic::kPress.id, &press},
    {ic::kRelease.id, &release},
    {ic::kClick.id, &click},
    {ic::kDrag.id, &drag},
    {ic::kClickText.id, &click_text},
    {ic::kFocus.id, &focus_window},
    {ic::kResize.id, &resize_window},
    {ic::kQuit.id, &quit},
    {ic::kRender.id, &render},
    {ic::kScreenshot.id, &take_screenshot},
    {ic::kInspect.id, &inspect},
    {ic::kParity.id, &parity},
    {ic::kCommands.id, &list_commands},
    {ic::kWidgets.id, &list_widgets},
    {ic::kInspectDocument.id, &inspect_document},
    {ic::kTypeParagraphs.id, &type_paragraphs},
    {ic::kCommand.id, &run_named_command},
    {ic::kExecute.id, &run_named_command},
};

// Matches the exact name, case included. The pointer leads into the constant table and stays valid
// for the life of the program.
const Method* method_named(std::string_view name) {
  const auto row = std::ranges::find(kMethods, name, &Method::name);
  return row == std::end(kMethods) ? nullptr : &*row;
}

// The registry's commands, then the program's own: the interface's (enabled as their rows
// say) and the channel's methods.
Outcome list_commands(App& app, toolkit::Context&, const Json&) {
  Json out = Json::array();
  for (const engine::session::CommandSpec& spec : app.session.registry().specs) {
    // The check returns a value when the command is not available, so no value, or no check, means
    // enabled.
    const bool enabled = !spec.available || !spec.available(app.session).has_value();
    out.push_back(Json{{"id", spec.id},
                       {"label", spec.label},
                       {"location", spec.group},
                       {"shortcut", spec.shortcut},
                       {"params", spec.params},
                       {"enabled", enabled}});
  }
  for (const ic::InterfaceCommand& command : ic::listing()) {
    // The channel's methods count as enabled without asking the app; the other rows follow the
    // app's own state.
    const bool enabled = method_named(command.id) != nullptr || app.is_command_enabled(command.id);
    out.push_back(Json{{"id", std::string(command.id)},
                       {"label", std::string(command.label)},
                       {"location", std::string(command.place)},
                       {"shortcut", ""},
                       {"params", std::string(command.params)},
                       {"enabled", enabled}});
  }
  return success(std::move(out));
}

}  // namespace

std::string unsaved_refusal(std::string_view id) {
  return "`" + std::string(id) +
         "` refused: the document open in the app has unsaved changes; save it first (file.save or "
         "save_document) or close it in the app";
}

Json success(Json result) { return Json{{"ok", true}, {"result", std::move(result)}}; }

Json failure(std::string_view error) { return Json{{"ok", false}, {"error", base::short_quotes(error)}}; }

bool is_method(std::string_view name) { return method_named(name) != nullptr; }

Outcome handle_request(App& app, toolkit::Context& ctx, std::string_view method, const Json& params) {
  // The table is consulted first, so a method hides a command of the same name.
  if (const Method* row = method_named(method)) return row->run(app, ctx, params);
  return run_command(app, method, params);
}

Json screenshot(const toolkit::Image& image, const std::optional<std::string>& path, bool inline_bytes) {
  const std::string target = path.value_or(std::string(kDefaultScreenshotPath));
  render::PagePixmap pixmap{image.rgba, image.width, image.height};
  // An empty result means that encoding failed. Both branches test it before using the bytes, so
  // an existing file is not replaced by an empty one.
  const std::vector<std::uint8_t> png = render::encode_page_png(pixmap);
  if (inline_bytes) {
    if (png.empty()) return failure("the picture could not be encoded");
    return success(Json{{"height", image.height}, {"png", base::base64_encode(png)}, {"width", image.width}});
  }
  if (png.empty()) return failure(target + ": the picture could not be encoded");
  // Written through a whole-file replacement, so a reader of the target does not find half a
  // picture.
  if (const base::Status written = base::write_file_atomic(target, png); !written) {
    return failure(written.error().text);
  }
  return success(Json{{"height", image.height}, {"path", target}, {"width", image.width}});
}

std::optional<ScreenCaret> caret_rect(App& app) {
  const engine::session::SharedLayout layout = app.session.layout();
  if (!layout) return std::nullopt;
  const std::optional<layout::CaretRect> caret = layout->caret_at(app.session.selection.focus, app.canvas.caret_page_hint);
  // The layout may be newer than the last paint and have more pages than there are recorded
  // rectangles. This test keeps the index below within range.
  if (!caret || caret->page >= app.canvas.page_rects.size()) return std::nullopt;
  const std::size_t page = static_cast<std::size_t>(caret->page);
  const float scale = canvas::page_scale(app, page);
  const toolkit::Rect& rect = app.canvas.page_rects[page];
  // With the page's left edge at 100, a caret at x = 72 and a scale of 1.5, the result is 100 +
  // 108 = 208. The longer side is reported as the height, so a caret lying flat still gives its
  // length.
  return ScreenCaret{rect.left + caret->x * scale, rect.top + caret->y * scale,
                     std::max(caret->height, caret->width) * scale};
}

// Absent things are written as null rather than left out, so a client finds the same top-level
// keys each time.
Json inspect_ui(App& app, const toolkit::Context& ctx) {
  const CanvasState& canvas = app.canvas;
  Json out = Json::object();
  out["balloon"] = canvas.active_comment ? Json(*canvas.active_comment) : Json(nullptr);
  out["balloons"] = Json::array();
  for (const BalloonRect& b : canvas.balloon_rects) out["balloons"].push_back(Json{{"id", b.id}, {"rect", rect_value(b.rect)}});
  out["canvasRect"] = canvas.canvas_rect ? rect_value(*canvas.canvas_rect) : Json(nullptr);
  if (const std::optional<ScreenCaret> caret = caret_rect(app)) {
    out["caret"] = Json{{"h", base::json_f32(caret->h)}, {"x", base::json_f32(caret->x)}, {"y", base::json_f32(caret->y)}};
  } else {
    out["caret"] = nullptr;
  }
  if (app.dialog) {
    base::Result<Json> form = app.dialog->to_json();
    // A dialog that cannot be turned into JSON is reported as null, just like no dialog.
    out["dialog"] = form ? std::move(*form) : Json(nullptr);
  } else {
    out["dialog"] = nullptr;
  }
  out["dirty"] = app.session.dirty;
  out["focused"] = canvas.canvas_focused;
  Json pages = Json::array();
  // Entry i belongs to page i counted from 0, the same index caret_rect uses.
  for (const toolkit::Rect& r : canvas.page_rects) pages.push_back(rect_value(r));
  out["pages"] = std::move(pages);
  const engine::session::SharedLayout layout = app.session.layout();
  // The times are in milliseconds, and the layout time is 0 while there is no layout.
  out["perf"] = Json{{"frameMs", base::json_f64(app.last_draw_ms)},
                     {"layoutMs", base::json_f64(layout ? layout->layout_ms : 0.0)},
                     {"renderMs", base::json_f64(canvas.render_ms)}};
  out["scale"] = base::json_f32(canvas.view_scale);
  out["title"] = app.document_title();
  out["ui"] = app.ui_state().to_value();
  out["view"] = json::to_value_view_state(app.session.view);
  const toolkit::Rect screen = ctx.screen_rect();
  out["window"] = Json::array({base::json_f32(screen.width()), base::json_f32(screen.height())});
  return out;
}

void pump_requests(App& app, toolkit::Context& ctx) {
  if (!app.control_rx) return;
  // The receiver leaves the app while requests run. If a request led back into this function, it
  // would find none and return instead of draining the queue from inside. An early return from the
  // loop would lose the channel, because the receiver is put back only at the end.
  RequestReceiver receiver = std::move(*app.control_rx);
  app.control_rx.reset();
  while (std::optional<ControlRequest> request = receiver.try_receive()) {
    const ReplySender reply = request->reply;
    Outcome outcome = handle_request(app, ctx, request->method, request->params);
    // Most methods answer with JSON and are done here; what remains below is a pending screenshot.
    if (Json* answer = std::get_if<Json>(&outcome)) {
      (void)reply.send(std::move(*answer));
      continue;
    }
    const double now = app.now_ms();
    // The same id goes into the picture order and the waiting reply, and is the only link between
    // them.
    const std::uint64_t id = ++app.next_request_id;
    // With now = 1000 the picture is due from 1120 and the reply gives up at 9000.
    app.frame_shots.push_back(FrameShot{id, now + kScreenshotDelayMs, 0});
    app.deferred_replies.push_back(
        DeferredReply{reply, std::move(std::get<PendingScreenshot>(outcome).path), id, now + kDeferredDeadlineMs,
                      std::get<PendingScreenshot>(outcome).inline_bytes});
  }
  app.control_rx = std::move(receiver);
}

void pump_deferred(App& app, toolkit::Context& ctx) {
  if (app.deferred_replies.empty() && app.frame_shots.empty()) return;
  // Arrived pictures are handled before the deadlines, so one that comes in the very frame of its
  // deadline is still delivered.
  for (const toolkit::Event& e : ctx.input().events) {
    const auto* shot = std::get_if<ev::Screenshot>(&e);
    if (shot == nullptr || !shot->image) continue;
    const auto it = std::find_if(app.deferred_replies.begin(), app.deferred_replies.end(),
                                 [&](const DeferredReply& d) { return d.id == shot->user_data; });
    // A picture whose reply has already timed out finds no entry and is ignored.
    if (it == app.deferred_replies.end()) continue;
    // Moved out before the erase, which destroys the entry the iterator points to.
    const DeferredReply done = std::move(*it);
    app.deferred_replies.erase(it);
    (void)done.reply.send(screenshot(*shot->image, done.path, done.inline_bytes));
  }
  const double now = app.now_ms();
  // Without a presented frame no picture arrives, for example in a hidden window. The deadline
  // then answers the client instead of leaving it waiting.
  std::erase_if(app.deferred_replies, [&](const DeferredReply& d) {
    if (now < d.deadline_ms) return false;
    (void)d.reply.send(failure(kNoFrameError));
    return true;
  });
  // Each call counts as one frame, and both limits must be met. With calls 16 ms apart the third
  // comes before the 120 ms are over, so the time decides; with calls 100 ms apart the time is
  // over first and the third call decides.
  std::erase_if(app.frame_shots, [&](FrameShot& shot) {
    ++shot.frames;
    if (shot.frames < kScreenshotFrames || now < shot.due_ms) return false;
    // The id comes back as the event's user data, which the loop above compares with the waiting
    // replies.
    ctx.screenshot(shot.id);
    return true;
  });
  // Keeps frames coming while work is open. In an idle window the frame count and the deadlines
  // would otherwise not be looked at again until something else caused a repaint.
  if (!app.frame_shots.empty() || !app.deferred_replies.empty()) ctx.request_repaint_after(kDeferredTickMs);
}

}  // namespace ui::control
