// One request line of the desktop program's control channel through the server's checks (line
// length, UTF-8, JSON, key, challenge, the client's proof, request members), twice on one
// connection so that a remembered key, a second challenge and a proof after it are seen too; forwarded requests are answered by a
// recording handler and their reply lines written as the server writes them.
// Dictionary: json
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "control_server.h"

namespace cs = halcyon_write::control_server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const cs::ServerKey key{std::string(64, 'a')};
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  if (whole.size() > cs::Limits{}.longest_line) return 0;
  cs::Connection connection;
  connection.ends = base::ConnectionEnds{"127.0.0.1:40000", "127.0.0.1:7981"};
  std::string written;
  for (int round = 0; round < 2; ++round) {
    bool first = false;
    cs::Step step = cs::process_line(whole, connection, key, first);
    if (const auto* forward = std::get_if<cs::step::Forward>(&step)) {
      base::Json reply = base::Json{{"ok", true}, {"result", base::Json{{"method", forward->method}}}};
      written += cs::reply_line(forward->id, std::move(reply));
    } else if (const auto* reply = std::get_if<cs::step::Reply>(&step)) {
      written += reply->line;
      if (reply->close) break;
    }
  }
  if (!written.empty() && written.back() != '\n') __builtin_trap();
  return 0;
}
