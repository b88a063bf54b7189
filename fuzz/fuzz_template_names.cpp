// File names as the template store meets them in its folder and in commands: the name and id
// rules, the file-name cleaning of imports and the gallery's search, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backstage/backstage.h"
#include "ui/backstage/template_gallery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find('\n');
  const std::string_view name = text.substr(0, split);
  const std::string_view search = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);

  (void)ui::template_gallery::valid_template_name(name);
  ui::template_gallery::TemplateGallery without_folder;
  (void)ui::template_gallery::stored_template_path(without_folder, name);
  const std::string cleaned = ui::backstage::sanitize_file_name(name, 70);
  if (cleaned.find('/') != std::string::npos || cleaned.find('\0') != std::string::npos) __builtin_trap();
  (void)ui::backstage::trim_white_space(name);
  const std::vector<ui::template_gallery::TemplateEntry> entries = {{std::string(name) + ".dotx", std::string(name)},
                                                                    {"Report.dotx", "Report"}};
  const std::vector<ui::template_gallery::TemplateEntry> kept = ui::template_gallery::filter_templates(entries, search);
  if (kept.size() > entries.size()) __builtin_trap();
  return 0;
}
