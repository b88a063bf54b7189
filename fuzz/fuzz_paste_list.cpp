// Pasted clipboard text as the page view's keyboard meets it: is it a list of picture files?
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/page_view/paste_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)ui::paste_picture::text_names_pictures(text);
  (void)ui::paste_picture::is_picture_file(text);
  return 0;
}
