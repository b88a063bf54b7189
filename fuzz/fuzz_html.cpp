// HTML pages: byte decoding, the tokenizer and the reader's element stack, tables, CSS and
// pictures (data URIs only; no picture source).
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/html_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = formats::html::decode_html_bytes(std::span<const std::uint8_t>(data, size));
  (void)formats::html::parse_html(text, formats::html::PictureSource{});
  return 0;
}
