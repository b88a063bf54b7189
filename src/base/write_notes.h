// What a save changed to fit the format it writes (tables inside table cells written as their
// cells' paragraphs, ...): writers note each change as they write, and whoever saves says so.
// A `WriteNotes` gathers the notes of the writes on its thread while it lives; one opened
// while another lives joins it. Without one nothing is kept. Thread-local: a writer that hands
// work to other threads notes on the thread that opened it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

class WriteNotes {
 public:
  WriteNotes();
  ~WriteNotes();
  WriteNotes(const WriteNotes&) = delete;
  WriteNotes& operator=(const WriteNotes&) = delete;

  // The changes noted in the notes this one opened or joined, each once, in the order first
  // noted.
  const std::vector<std::string>& changes() const { return *changes_; }

 private:
  std::vector<std::string> own_;
  std::vector<std::string>* changes_;  // own_, or those of the notes this one joined
  bool joined_;
};

// Notes a change in the thread's open notes (a text already noted is not noted again).
void note_write_change(std::string_view text);

}  // namespace base
