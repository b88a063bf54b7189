// Shaped words shared by every paragraph and thread. Running text repeats a small vocabulary,
// and shaping a word once per face costs far less than shaping every run it appears in. An
// entry holds a word's glyphs as the shaper gave them when the word was shaped alone, followed
// by the character that came after it, with what the shaper said of both ends: whether text put
// before the word, or after that character, could have changed them. Only words whose both
// ends are clear are joined to their neighbours; see shape_text.
// The words are kept first in one table that every thread reads without a lock, until it
// holds a bounded number of bytes; after that each thread keeps more in a table of its own,
// also bounded, in two generations: once the newer is full it becomes the older and the words
// still used move on as they are looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/inline/shaper.h"

namespace layout {

struct WordEnds {
  bool start_clear = false;  // text put before the word changes none of its glyphs
  bool end_clear = false;    // text after the following character changes none of them
};

// The table every thread shares; words are added until it is full, and never taken out.
class SharedWordShapes {
 public:
  // As WordShapes::append.
  bool append(const std::string& key, std::uint32_t offset, std::vector<ShaperGlyph>& out, WordEnds& ends) const;
  // Keeps the word; false when the table is full or the glyphs do not fit its compact form.
  bool keep(const std::string& key, const ShaperGlyph* glyphs, std::size_t count, WordEnds ends);
  std::size_t size() const;  // words kept

  static SharedWordShapes& instance();

 private:
  struct Words;
  SharedWordShapes();
  Words* words_;
};

class WordShapes {
 public:
  // The key of a word in one face and script, shaped in one way (the caller's bits: case
  // mapping, context), followed by `next` (0 when the word ends the text). Written into `key`,
  // whose storage is reused.
  static void make_key(std::uint32_t face_id, std::uint32_t script, std::uint8_t way, char32_t next,
                       std::string_view word, std::string& key);

  // Appends the word's glyphs to `out`, clusters moved by `offset`, and gives its ends; false
  // when the word is not kept.
  bool append(const std::string& key, std::uint32_t offset, std::vector<ShaperGlyph>& out, WordEnds& ends);
  // Keeps the word unless its glyphs do not fit the table's compact form.
  void keep(const std::string& key, const ShaperGlyph* glyphs, std::size_t count, WordEnds ends);

  void clear();
  std::size_t size() const;  // words kept

  // The calling thread's table.
  static WordShapes& local();

  WordShapes();
  ~WordShapes();
  WordShapes(const WordShapes&) = delete;
  WordShapes& operator=(const WordShapes&) = delete;

 private:
  struct Words;
  std::unique_ptr<Words> words_;
};

}  // namespace layout
