// What the MCP server works through: a back end that answers control-channel methods,
// either an engine session inside the process (`HeadlessBackend`) or a running desktop
// program reached over the control channel.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/json.h"
#include "engine/io_codecs.h"
#include "engine/registry.h"
#include "engine/session.h"

namespace mcp::backend {

// The scales a rendered page is drawn at: others are brought into this range.
inline constexpr double kMinRenderScale = 0.1;
inline constexpr double kMaxRenderScale = 4.0;

class Backend {
 public:
  // `codecs`: the program's codec table, whose format rows say what a path's format is.
  explicit Backend(std::shared_ptr<const engine::io::Codecs> codecs) : codecs_(std::move(codecs)) {}
  virtual ~Backend() = default;
  const engine::io::Codecs& codecs() const { return *codecs_; }
  // The method's result, or an error text shown as it is. Blocks until answered.
  virtual base::Result<base::Json> call(std::string_view method, base::Json params) = 0;
  // Types the text with every line feed starting a new paragraph ("text.newParagraph", then
  // "text.insert" raw of each non-empty line); the last reply, null when nothing ran. The text
  // may be one piece of a longer one: the pieces typed in turn give what the whole would.
  virtual base::Result<base::Json> type_paragraphs(std::string_view text);
  // True when a desktop program answers.
  virtual bool is_desktop() const = 0;
  // One line naming the back end.
  virtual std::string describe() const = 0;

 private:
  std::shared_ptr<const engine::io::Codecs> codecs_;
};

// The methods answered from a session of its own, without a window; interface methods are
// refused with a message naming the way to the desktop program.
class HeadlessBackend : public Backend {
 public:
  // A session over a new document with the program's services.
  explicit HeadlessBackend(engine::session::Services services);

  base::Result<base::Json> call(std::string_view method, base::Json params) override;
  base::Result<base::Json> type_paragraphs(std::string_view text) override;
  bool is_desktop() const override { return false; }
  std::string describe() const override { return "headless session (no window)"; }

  engine::session::Session& session() { return session_; }

  // The channel's methods as the desktop program answers them: a command by id, a command
  // named by {"command", "params"?}, and a page picture.
  base::Result<base::Json> run_command(std::string_view id, const base::Json& params);
  base::Result<base::Json> run_named_command(const base::Json& params);
  base::Result<base::Json> render(const base::Json& params);

 private:

  engine::session::Session session_;
};

// The command list: one {"id", "label", "location", "mutates", "params", "shortcut"} per
// command, in registry order, with "enabled" (available in that session now) when a session
// is given.
base::Json registry_json(const engine::session::CommandRegistry& registry,
                         const engine::session::Session* session = nullptr);

}  // namespace mcp::backend
