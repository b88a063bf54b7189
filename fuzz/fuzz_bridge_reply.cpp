// Reply lines as the desktop program's control channel sends them to the bridge: read from
// one end of a socket pair, parsed, checked as the answer to a challenge and turned into a
// call's outcome.
// Dictionary: json
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/control_proof.h"
#include "mcp/bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
  // What fits in the socket's buffer without a second thread.
  size = std::min<std::size_t>(size, 65536);
  const int big = 1 << 20;
  ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  ::setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t n = ::send(pair[0], data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(pair[0], SHUT_WR);
  mcp::backend::ReplyReader reader(pair[1]);
  bool key_allowed = false;
  for (auto line = reader.read_line(); line; line = reader.read_line()) {
    base::Result<base::Json> reply = mcp::backend::parse_reply(*line);
    if (reply) {
      (void)base::proven_server_nonce(*reply, std::string(64, 'a'), std::string(64, 'b'),
                                      base::ConnectionEnds{"127.0.0.1:40000", "127.0.0.1:7981"});
      (void)mcp::backend::is_refusal(*reply);
      (void)mcp::backend::reply_result(*reply, key_allowed, "127.0.0.1:7981");
    }
    key_allowed = !key_allowed;
  }
  ::close(pair[0]);
  ::close(pair[1]);
  return 0;
}
