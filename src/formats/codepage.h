// Legacy 8-bit and double-byte code pages, for the readers whose files name one (RTF's
// \ansicpg and \fcharset, an HTML page's charset). Converters come from ICU; Windows-1252
// keeps the WHATWG table of base/windows_1252.h. A ByteDecoder belongs to one reader on
// one thread; the free functions are pure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formats::codepage {

// The Windows code page of an RTF \fcharset number (ANSI is Windows-1252, the Mac sets are
// the Mac code pages); 0 for the default, symbol and unknown sets (those read with the
// document's code page).
std::uint32_t charset_codepage(std::int32_t charset);

// Decodes bytes one at a time in one code page: a lead byte of a double-byte code page is
// held until its trail byte comes. Not copyable; one per reader.
class ByteDecoder {
 public:
  ByteDecoder();
  ~ByteDecoder();
  ByteDecoder(const ByteDecoder&) = delete;
  ByteDecoder& operator=(const ByteDecoder&) = delete;

  // Switches to a code page (1252 and 0 mean Windows-1252); a code page no converter serves
  // falls back to Windows-1252. A held lead byte is dropped when the code page changes.
  // Converters opened once are kept (a few at most), so switching back and forth is cheap.
  void select(std::uint32_t codepage);
  std::uint32_t selected() const { return codepage_; }
  // True while a lead byte waits for its trail byte.
  bool pending() const;
  // Appends the UTF-8 of what the byte completes (nothing for a held lead byte).
  void feed(std::uint8_t byte, std::string& out);

 private:
  struct Converter;
  std::uint32_t codepage_ = 1252;
  Converter* converter_ = nullptr;  // null for Windows-1252; owned by `opened_`
  // The code pages asked for so far with their converters (null: none serves it).
  std::vector<std::pair<std::uint32_t, std::unique_ptr<Converter>>> opened_;
  std::size_t opens_ = 0;  // converters asked of ICU so far
};

// The labels that name Windows-1252 (the WHATWG encoding that ISO-8859-1 and US-ASCII
// labels stand for), compared without case.
bool is_windows_1252_label(std::string_view label);

// A whole text in the encoding an HTML or MIME label names ("windows-1251", "iso-8859-6",
// "shift_jis" ...), as UTF-8; none when no converter knows the label. Labels of
// Windows-1252 (also "iso-8859-1", "us-ascii") use the WHATWG table.
std::optional<std::string> decode_labelled(std::span<const std::uint8_t> bytes, std::string_view label);

// The characters a label's converter maps to bytes and back, as sorted inclusive ranges of
// code points; empty when no converter knows the label.
std::vector<std::pair<char32_t, char32_t>> round_trip_ranges(std::string_view label);

}  // namespace formats::codepage
