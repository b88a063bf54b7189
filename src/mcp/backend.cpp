/*
 * Answers control-channel methods from an engine session held inside the process. `call` looks in
 * a small table of channel methods first, then refuses ids found in the interface listing, and
 * hands what is left to `run_command` as a command id. The handlers share the one session the back
 * end owns, so a later call sees the edits of earlier ones. Typing has two forms: a general one
 * that goes through `call` for each line, and one that works on the session directly.
 */
#include "mcp/backend.h"

#include <algorithm>
#include <cmath>

#include "engine/catalog.h"
#include "engine/interface_commands.h"
#include "base/base64.h"
#include "commands/text/text.h"
#include "engine/io_codecs.h"
#include "layout/result.h"

namespace mcp::backend {
base::Json registry_json(const engine::session::CommandRegistry& registry, const engine::session::Session* session) {
  base::Json out = base::Json::array();
  for (const engine::session::CommandSpec& spec : registry.specs) {
    base::Json entry = base::Json::object();
    // `available` returns a value when the command cannot run, so an empty result means enabled. A
    // command without the check counts as enabled.
    if (session != nullptr) entry["enabled"] = !spec.available || !spec.available(*session).has_value();
    entry["id"] = spec.id;
    entry["label"] = spec.label;
    entry["location"] = spec.group;
    entry["shortcut"] = spec.shortcut;
    entry["params"] = spec.params;
    entry["mutates"] = spec.edits;
    out.push_back(std::move(entry));
  }
  return out;
}

// The base is initialised before `session_`, so the codec table is taken from `services` before
// the rest is moved into the session.
HeadlessBackend::HeadlessBackend(engine::session::Services services)
    : Backend(services.codecs), session_(doc::Document::create(), std::move(services)) {}

base::Result<base::Json> HeadlessBackend::run_command(std::string_view id, const base::Json& params) {
  engine::session::Reply reply = session_.execute(id, params);
  if (!reply) return base::fail(reply.error().fmt());
  return std::move(*reply);
}

base::Result<base::Json> Backend::type_paragraphs(std::string_view text) {
  // Null is the reply when no command runs, as for an empty text.
  base::Result<base::Json> last = base::Json(nullptr);
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t end = text.find('\n', start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The break comes before each piece but the first, so "a\n\nb" runs insert a, new paragraph,
    // new paragraph, insert b, and "a\n" ends in an open empty paragraph.
    if (!first) last = call("engine.execute", base::Json{{"command", "text.newParagraph"}, {"params", base::Json::object()}});
    if (!piece.empty()) {
      last = call("engine.execute", base::Json{{"command", "text.insert"}, {"params", base::Json{{"text", piece}, {"raw", true}}}});
    }
    // The first failing command ends the loop and its error is returned; what was typed before it
    // stays in the document.
    if (!last || end == std::string_view::npos) break;
    start = end + 1;
  }
  return last;
}

base::Result<base::Json> HeadlessBackend::type_paragraphs(std::string_view text) {
  engine::session::Reply reply = commands::text::type_paragraphs(session_, text);
  if (!reply) return base::fail(reply.error().fmt());
  return std::move(*reply);
}

namespace {

namespace ic = engine::interface_commands;

// A channel method a session of its own answers without a window, under the channel's own
// name (engine/interface_commands.h, as the desktop program's method table has it).
struct HeadlessMethod {
  std::string_view name;
  base::Result<base::Json> (*run)(HeadlessBackend& b, const base::Json& params);
};

base::Result<base::Json> run_named(HeadlessBackend& b, const base::Json& params) { return b.run_named_command(params); }
base::Result<base::Json> parity(HeadlessBackend& b, const base::Json&) {
  return engine::catalog::parity_report(b.session().registry());
}
base::Result<base::Json> listed(HeadlessBackend& b, const base::Json&) {
  return registry_json(b.session().registry(), &b.session());
}
base::Result<base::Json> inspect(HeadlessBackend& b, const base::Json& params) {
  return b.run_command(ic::kInspectDocument.id, params);
}
base::Result<base::Json> picture(HeadlessBackend& b, const base::Json& params) { return b.render(params); }

// Looked up by exact name. Two of the names lead to the same handler, which takes the command id
// from the params.
constexpr HeadlessMethod kHeadlessMethods[] = {
    {ic::kCommand.id, &run_named}, {ic::kExecute.id, &run_named},         {ic::kParity.id, &parity},
    {ic::kCommands.id, &listed},   {ic::kInspectDocument.id, &inspect}, {ic::kRender.id, &picture},
};

}  // namespace

base::Result<base::Json> HeadlessBackend::run_named_command(const base::Json& params) {
  const base::Json* command = nullptr;
  if (params.is_object()) {
    const auto it = params.find("command");
    if (it != params.end() && it->is_string()) command = &*it;
  }
  // Past this check `params` is known to be an object, which the lookup below relies on.
  if (command == nullptr) return base::fail("missing `command`");
  // Absent or null `params` become an empty object; a value of another type is passed on as it is.
  base::Json args = base::Json::object();
  if (const auto it = params.find("params"); it != params.end() && !it->is_null()) args = *it;
  return run_command(command->get_ref<const std::string&>(), args);
}

base::Result<base::Json> HeadlessBackend::call(std::string_view method, base::Json params) {
  // The table goes before the interface listing, so a method found in both is answered here
  // instead of being refused.
  const auto row = std::ranges::find(kHeadlessMethods, method, &HeadlessMethod::name);
  if (row != std::end(kHeadlessMethods)) return row->run(*this, params);
  // The desktop program's other commands and methods need its window.
  if (std::ranges::find(ic::listing(), method, &ic::InterfaceCommand::id) != ic::listing().end()) {
    return base::fail("`" + std::string(method) +
                      "` needs the desktop app: start `halcyon-write --control 7981` and run `scrivano-cli mcp "
                      "--connect 127.0.0.1:7981`");
  }
  return run_command(method, params);
}

base::Result<base::Json> HeadlessBackend::render(const base::Json& params) {
  // Page numbers count from 1. A missing, negative, fractional or non-numeric page leaves this
  // default, and 0 is raised to 1, so `page - 1` below cannot wrap.
  std::uint64_t page = 1;
  double scale = 1;
  if (params.is_object()) {
    if (const auto it = params.find("page"); it != params.end()) {
      if (it->is_number_unsigned()) {
        page = it->get<std::uint64_t>();
      } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
        page = static_cast<std::uint64_t>(it->get<std::int64_t>());
      }
      if (page == 0) page = 1;
    }
    if (const auto it = params.find("scale"); it != params.end() && it->is_number()) scale = it->get<double>();
  }
  // NaN has to go before the clamp, which would let it through because its comparisons are false.
  // Infinite scales are brought to the nearer limit.
  if (std::isnan(scale)) scale = 1;
  const auto f_scale = static_cast<float>(std::clamp(scale, kMinRenderScale, kMaxRenderScale));

  const engine::session::SharedLayout laid_out = session_.layout();
  if (!laid_out) return base::fail("the document has no layout");
  // Together with the lower bound of 1 this keeps the index in range; a layout without pages fails
  // here too.
  if (page > laid_out->pages.size()) return base::fail("no page " + std::to_string(page));
  const layout::PageLayout& info = laid_out->pages[page - 1];
  const std::uint32_t width = engine::io::pixel_side(info.width, f_scale);
  // The height is cut to 1000000 before scaling, so a very tall page still gives a bounded pixel
  // side.
  const std::uint32_t height = engine::io::pixel_side(std::min(static_cast<double>(info.height), 1000000.0), f_scale);
  base::Result<std::vector<std::uint8_t>> png =
      codecs().render_page_png(session_.doc, info, width, height, f_scale);

  base::Json out = base::Json::object();
  // A page that could not be drawn is not an error reply: `png` is then empty, while the sizes and
  // the page count are still given.
  out["png"] = png ? base::base64_encode(*png) : std::string();
  out["width"] = base::json_u64(width);
  out["height"] = base::json_u64(height);
  out["pages"] = base::json_u64(laid_out->pages.size());
  return out;
}

}  // namespace mcp::backend
