// Zotero's connector frames as they arrive on the connection: the bytes are written into one
// end of a socket pair, the session's frame reader and the call dispatcher (over a small
// document) run on the other end, and every reply is drained.
// Dictionary: json
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>

#include "doc/block.h"
#include "doc/document.h"
#include "engine/session.h"
#include "zotero/bridge.h"
#include "zotero/client.h"
#include "program_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
  // The peer: sends the input, then reads whatever comes back until the session closes.
  std::thread peer([fd = pair[1], data, size] {
    std::size_t sent = 0;
    while (sent < size) {
      const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
  });

  doc::Document document = doc::Document::create();
  (void)document.insert_text(document.story_start(doc::StoryRef::body()), "Some text to cite.", {});
  engine::session::Session session(std::move(document), program_services());
  zotero::BridgeState state;
  zotero::AlertList host;
  (void)zotero::client::exchange(pair[0], zotero::ZoteroCommand::AddEditCitation,
                                 [&](const zotero::ZoteroCall& call) {
                                   return zotero::bridge::answer(state, session, host, call);
                                 });
  ::shutdown(pair[0], SHUT_RDWR);
  ::close(pair[0]);
  peer.join();
  ::close(pair[1]);
  return 0;
}
