// The owner of the X clipboard selection for what this program copies: a thread with its own
// connection to the X server and a window no one sees, which answers the requests of other
// programs (and of this one's own clipboard reads) for the copied content in each of its
// forms: UTF8_STRING, text/plain, STRING (Latin-1) and the MIME types the content offers
// (text/html, text/rtf), large ones in pieces (the INCR protocol). It gives the selection up
// when another program takes it. Made and fed on the interface thread; it serves on its own.
#pragma once

#include <memory>

#include "ui/toolkit/toolkit.h"

namespace ui::toolkit {

class ClipboardOwner {
 public:
  // Connected to the display the environment names; none when there is no X server to reach.
  static std::unique_ptr<ClipboardOwner> connect();
  ~ClipboardOwner();

  // Takes the clipboard for the content, in place of what it offered before.
  void offer(CopiedContent content);

  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  struct Serving;

 private:
  explicit ClipboardOwner(std::unique_ptr<Serving> serving);
  std::unique_ptr<Serving> serving_;
};

}  // namespace ui::toolkit
