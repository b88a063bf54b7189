/*
 * Serves the X11 clipboard from a thread with its own connection and an unmapped window, so that
 * other programs get their answers while the interface thread is busy. connect() sets everything
 * up and starts the thread last; offer() leaves the content under a lock and wakes the thread
 * through a pipe. The thread then asks the server for a timestamp, claims the selection with it
 * and answers requests, sending large forms in pieces as the requestor consumes them. Once the
 * thread runs, the connection, the current offer and the transfers belong to it alone, until the
 * destructor has joined it.
 */
#include "ui/shell/clipboard_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/utf8.h"

namespace ui::toolkit {

namespace {

using Clock = std::chrono::steady_clock;

// A form larger than this goes to the requestor in pieces of this size.
constexpr std::size_t kPiece = 256 * 1024;
// A transfer in pieces whose requestor took no piece for this long is given up.
constexpr std::chrono::seconds kStalledTransfer{30};

// The atoms the owner speaks of, interned once.
struct Atoms {
  xcb_atom_t clipboard = XCB_NONE, targets = XCB_NONE, timestamp = XCB_NONE, multiple = XCB_NONE,
             utf8_string = XCB_NONE, text = XCB_NONE, text_plain = XCB_NONE, text_plain_utf8 = XCB_NONE,
             incr = XCB_NONE, stamp_property = XCB_NONE;
};

// Waits for a round trip to the server. The 0 lets the server create a name it does not know yet;
// an error gives XCB_NONE. The reply is allocated by xcb and has to be freed here.
xcb_atom_t intern(xcb_connection_t* c, std::string_view name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  if (reply == nullptr) return XCB_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

std::string atom_name(xcb_connection_t* c, xcb_atom_t atom) {
  xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
  if (reply == nullptr) return {};
  // The name in the reply has no terminating zero, so its length has to be passed along.
  std::string name(xcb_get_atom_name_name(reply), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
  std::free(reply);
  return name;
}

// UTF-8 as Latin-1, for the STRING target: characters past U+00FF become "?".
std::string latin1_of(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(text, i);
    // A byte that starts no valid sequence costs one "?" and one step forward, so the loop always
    // advances. The bytes C3 A9 E2 82 AC, "é€", become E9 3F.
    if (!d) {
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(d->scalar <= 0xFF ? static_cast<char>(d->scalar) : '?');
    i += d->length;
  }
  return out;
}

// Called on the serving thread, where an exception leaving run() would end the whole program.
void log_warning(const std::string& text) {
  try {
    base::target_logger("scrivano::ui::clipboard")->warn("{}", text);
  } catch (...) {
    // Logging never stops the clipboard.
  }
}

}  // namespace

// The serving thread and what the interface thread hands it.
struct ClipboardOwner::Serving {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  Atoms atoms;
  // The read end is wake[0], polled by the thread; -1 marks an end that was never opened.
  int wake[2] = {-1, -1};  // the interface thread writes a byte to wake the thread
  std::thread thread;

  // Handed over under the lock.
  std::mutex lock;
  // Holds the newest content only: a second offer() before the thread wakes replaces the first.
  std::optional<CopiedContent> handed;
  bool stopping = false;

  // The thread's own.
  struct Offer {
    CopiedContent content;
    // An empty value is remembered too, so a form that could not be made is not tried again for
    // the same offer.
    std::map<std::string, std::optional<std::string>, std::less<>> made;  // forms made so far
    xcb_timestamp_t since = XCB_CURRENT_TIME;
    // Until the server has confirmed the claim, requests are refused.
    bool owned = false;
  };
  std::optional<Offer> offer;
  bool claim_waiting = false;  // the offer waits for a server time to take the selection at
  // A form going to a requestor in pieces.
  struct Transfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = XCB_NONE;
    xcb_atom_t type = XCB_NONE;
    // The transfer holds its own bytes, so a new offer or the loss of the clipboard does not cut
    // it short.
    std::shared_ptr<const std::string> bytes;
    std::size_t sent = 0;
    Clock::time_point last = Clock::now();
  };
  std::list<Transfer> transfers;

  // Also cleans up after a connect() that gave up early, when there may be no thread, connection
  // or pipe. The thread is joined before the connection and the pipe it uses are closed.
  ~Serving() {
    if (thread.joinable()) {
      {
        // Held for the flag only: the thread needs this lock to see `stopping`, so joining while
        // holding it would deadlock.
        const std::lock_guard held(lock);
        stopping = true;
      }
      poke();
      thread.join();
    }
    if (connection != nullptr) xcb_disconnect(connection);
    for (const int fd : wake) {
      if (fd >= 0) ::close(fd);
    }
  }

  // A failed write on a full pipe does no harm, since the bytes already in it will wake the
  // thread.
  void poke() const {
    const char byte = 1;
    (void)!::write(wake[1], &byte, 1);
  }

  void run() {
    const int fd = xcb_get_file_descriptor(connection);
    for (;;) {
      // The queue is emptied before sleeping: xcb may already have read events off the socket, for
      // instance while waiting for a reply, and poll() would not report those.
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        handle(event);
        std::free(event);
      }
      if (xcb_connection_has_error(connection) != 0) {
        log_warning("the connection to the X server for the clipboard ended");
        return;
      }
      drop_stalled();
      xcb_flush(connection);
      std::array<pollfd, 2> fds{pollfd{fd, POLLIN, 0}, pollfd{wake[0], POLLIN, 0}};
      (void)::poll(fds.data(), fds.size(), transfers.empty() ? -1 : 1000);
      if ((fds[1].revents & POLLIN) != 0) {
        char bytes[64];
        // The pipe does not block, so an empty one ends the loop. It is drained before `handed` is
        // read: content handed over later leaves a new byte behind and wakes the thread again.
        while (::read(wake[0], bytes, sizeof bytes) > 0) {
        }
        std::optional<CopiedContent> next;
        {
          const std::lock_guard held(lock);
          if (stopping) return;
          // Only the exchange happens under the lock; take() runs outside it, so offer() does not
          // wait for the claim.
          next = std::exchange(handed, std::nullopt);
        }
        if (next) take(std::move(*next));
      }
    }
  }

  // A new offer asks the server for the time to take the selection at: the change of a
  // property of the window answers with it.
  void take(CopiedContent content) {
    offer.emplace(Offer{std::move(content), {}, XCB_CURRENT_TIME, false});
    claim_waiting = true;
    // Appending no bytes leaves the property as it was but still produces the notification, which
    // handle() waits for. The window has to be watching property changes for this to work.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, atoms.stamp_property, XCB_ATOM_STRING, 8, 0, nullptr);
  }

  void handle(xcb_generic_event_t* event) {
    // The top bit only tells that an event was sent by another client, so it is masked off.
    switch (event->response_type & 0x7F) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (e->window == window && e->atom == atoms.stamp_property && claim_waiting && offer) {
          claim_waiting = false;
          offer->since = e->time;
          xcb_set_selection_owner(connection, window, atoms.clipboard, e->time);
          // The server ignores a claim older than the last change of owner and reports no error,
          // so the owner is read back.
          xcb_get_selection_owner_reply_t* owner =
              xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atoms.clipboard), nullptr);
          offer->owned = owner != nullptr && owner->owner == window;
          std::free(owner);
          if (!offer->owned) log_warning("another program kept the clipboard");
        } else if (e->state == XCB_PROPERTY_DELETE) {
          // Deletions on other programs' windows arrive because start_transfer() asked for them.
          next_piece(e->window, e->atom);
        }
        break;
      }
      case XCB_SELECTION_CLEAR: {
        const auto* e = reinterpret_cast<xcb_selection_clear_event_t*>(event);
        // While a claim is waiting, the loss concerns the previous ownership, and the new content
        // must survive it.
        if (e->selection == atoms.clipboard && offer && !claim_waiting) offer.reset();
        break;
      }
      case XCB_SELECTION_REQUEST: answer(*reinterpret_cast<xcb_selection_request_event_t*>(event)); break;
      default: break;
    }
  }

  // The bytes of a target of the offer; none for one it does not have.
  std::optional<std::string> form(xcb_atom_t target) {
    const CopiedContent& content = offer->content;
    if (target == atoms.utf8_string || target == atoms.text_plain_utf8 || target == atoms.text_plain ||
        target == atoms.text) {
      return content.text;
    }
    if (target == XCB_ATOM_STRING) return latin1_of(content.text);
    const std::string name = atom_name(connection, target);
    if (std::ranges::find(content.forms, name) == content.forms.end() || !content.make) return std::nullopt;
    auto made = offer->made.find(name);
    if (made == offer->made.end()) made = offer->made.emplace(name, content.make(name)).first;
    return made->second;
  }

  std::vector<xcb_atom_t> targets() {
    std::vector<xcb_atom_t> out{atoms.targets, atoms.timestamp, atoms.utf8_string, atoms.text_plain_utf8,
                                atoms.text_plain, XCB_ATOM_STRING, atoms.text};
    // Listed without being made, so a form named here can still be refused when it is asked for.
    for (const std::string& name : offer->content.forms) out.push_back(intern(connection, name));
    return out;
  }

  // Every request gets a notification, a refused one with XCB_NONE as its property. The data is
  // written first, because the requestor reads the property as soon as it is notified.
  void answer(const xcb_selection_request_event_t& request) {
    // An old client names no property: the target's name stands for it.
    const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    bool given = false;
    const bool ours = request.selection == atoms.clipboard && offer && offer->owned;
    if (ours && request.target == atoms.targets) {
      const std::vector<xcb_atom_t> list = targets();
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          static_cast<std::uint32_t>(list.size()), list.data());
      given = true;
    } else if (ours && request.target == atoms.timestamp) {
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32, 1,
                          &offer->since);
      given = true;
    } else if (ours && request.target != atoms.multiple) {
      if (std::optional<std::string> bytes = form(request.target)) {
        given = true;
        // 262144 bytes still go in one property; 262145 start a transfer.
        if (bytes->size() <= kPiece) {
          xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                              static_cast<std::uint32_t>(bytes->size()), bytes->data());
        } else {
          start_transfer(request, property, std::make_shared<const std::string>(std::move(*bytes)));
        }
      }
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = given ? property : static_cast<xcb_atom_t>(XCB_NONE);
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
  }

  // INCR: the size first; each time the requestor deletes the property, the next piece, and an
  // empty one at the end.
  void start_transfer(const xcb_selection_request_event_t& request, xcb_atom_t property,
                      std::shared_ptr<const std::string> bytes) {
    const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Asked for before the size is written, or the requestor's first deletion could go unseen and
    // the transfer would never start.
    xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &watch);
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(bytes->size(), 0xFFFFFFFFu));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, atoms.incr, 32, 1, &size);
    transfers.push_back(Transfer{request.requestor, property, request.target, std::move(bytes), 0, Clock::now()});
  }

  void next_piece(xcb_window_t requestor, xcb_atom_t property) {
    const auto t = std::ranges::find_if(
        transfers, [&](const Transfer& x) { return x.requestor == requestor && x.property == property; });
    if (t == transfers.end()) return;
    // A form of 600 KiB goes as 256, 256, 88 and 0 KiB; the empty piece tells the requestor that
    // it has everything. Deletions that match no transfer were passed over above.
    const std::size_t n = std::min(kPiece, t->bytes->size() - t->sent);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, t->type, 8,
                        static_cast<std::uint32_t>(n), t->bytes->data() + t->sent);
    t->sent += n;
    t->last = Clock::now();
    if (n == 0) finish(t);
  }

  // Erases the transfer, so `t` must not be used afterwards.
  void finish(std::list<Transfer>::iterator t) {
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection, t->requestor, XCB_CW_EVENT_MASK, &none);
    transfers.erase(t);
  }

  void drop_stalled() {
    const Clock::time_point now = Clock::now();
    for (auto t = transfers.begin(); t != transfers.end();) {
      // Taken first, because finish() may erase the current element.
      const auto next = std::next(t);
      if (now - t->last > kStalledTransfer) finish(t);
      t = next;
    }
  }
};

// Returns null when any step fails; the Serving built so far then releases what it had opened.
std::unique_ptr<ClipboardOwner> ClipboardOwner::connect() {
  auto serving = std::make_unique<Serving>();
  int screen_number = 0;
  serving->connection = xcb_connect(nullptr, &screen_number);
  // xcb_connect() gives an object even on failure, so the error has to be asked for, and that
  // object still needs disconnecting.
  if (xcb_connection_has_error(serving->connection) != 0) return nullptr;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(serving->connection));
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return nullptr;
  const xcb_screen_t* screen = screens.data;
  serving->window = xcb_generate_id(serving->connection);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(serving->connection, XCB_COPY_FROM_PARENT, serving->window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  Atoms& a = serving->atoms;
  xcb_connection_t* c = serving->connection;
  a.clipboard = intern(c, "CLIPBOARD");
  a.targets = intern(c, "TARGETS");
  a.timestamp = intern(c, "TIMESTAMP");
  a.multiple = intern(c, "MULTIPLE");
  a.utf8_string = intern(c, "UTF8_STRING");
  a.text = intern(c, "TEXT");
  a.text_plain = intern(c, "text/plain");
  a.text_plain_utf8 = intern(c, "text/plain;charset=utf-8");
  a.incr = intern(c, "INCR");
  a.stamp_property = intern(c, "HALCYON_CLIPBOARD_TIME");
  if (a.clipboard == XCB_NONE || a.stamp_property == XCB_NONE) return nullptr;
  xcb_flush(c);
  // Without O_NONBLOCK the draining loop in run() would hang on the empty pipe.
  if (::pipe2(serving->wake, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  Serving* running = serving.get();
  // Started last, when every field it reads is set. The plain pointer stays good because the
  // Serving keeps its heap address when its unique_ptr moves, and its destructor joins the thread.
  serving->thread = std::thread([running] { running->run(); });
  return std::unique_ptr<ClipboardOwner>(new ClipboardOwner(std::move(serving)));
}

ClipboardOwner::ClipboardOwner(std::unique_ptr<Serving> serving) : serving_(std::move(serving)) {}

ClipboardOwner::~ClipboardOwner() = default;

// Returns without waiting for the claim; whether it succeeded shows only in the log.
void ClipboardOwner::offer(CopiedContent content) {
  {
    const std::lock_guard held(serving_->lock);
    serving_->handed = std::move(content);
  }
  serving_->poke();
}

}  // namespace ui::toolkit
