// A backend for fuzzing the MCP server: the headless session, running only commands that stay
// in memory, so no input reads or writes files or starts programs.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/json.h"
#include "mcp/backend.h"
#include "mcp/server.h"
#include "program_services.h"

namespace fuzz_mcp {

// Commands the tools run that neither touch files nor start programs.
constexpr std::string_view kInMemory[] = {
    "text.insert", "text.newParagraph", "select.text", "document.text", "document.inspect", "file.new",
    "file.info",   "format.bold",       "format.italic", "para.style",  "edit.undo",        "edit.redo",
};

inline bool in_memory(std::string_view id) {
  for (std::string_view known : kInMemory) {
    if (known == id) return true;
  }
  return false;
}

class InMemoryBackend : public mcp::backend::Backend {
 public:
  InMemoryBackend() : Backend(program_services().codecs), headless_(program_services()) {}

  base::Result<base::Json> call(std::string_view method, base::Json params) override {
    if (method == "engine.execute" || method == "command") {
      const auto command = params.is_object() ? params.find("command") : params.end();
      if (params.is_object() && command != params.end() && command->is_string() &&
          !in_memory(command->get_ref<const std::string&>())) {
        return base::fail("not run while fuzzing");
      }
    } else if (!method.starts_with("ui.") && method != "engine.commands" && !in_memory(method)) {
      return base::fail("not run while fuzzing");
    }
    return headless_.call(method, std::move(params));
  }
  bool is_desktop() const override { return false; }
  std::string describe() const override { return headless_.describe(); }

 private:
  mcp::backend::HeadlessBackend headless_;
};


// A server over that backend, with Read Aloud kept silent and a reply limit that small inputs
// can reach.
inline mcp::server::McpServer in_memory_server() {
  static const bool quiet = [] { return ::setenv("SCRIVANO_SPEECH", "off", 1) == 0; }();
  (void)quiet;
  mcp::server::McpServer server;
  server.backend = std::make_unique<InMemoryBackend>();
  server.max_reply_bytes = 65'536;
  return server;
}

}  // namespace fuzz_mcp
