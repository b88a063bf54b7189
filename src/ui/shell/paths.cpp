#include "ui/shell/paths.h"

#include <string_view>

#include "base/ascii.h"
#include "engine/io_codecs.h"

namespace ui::paths {

std::string extension_of(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool is_dotx(const std::filesystem::path& path) { return base::ascii_lowered(extension_of(path)) == "dotx"; }

bool keeps_everything(const std::filesystem::path& path) {
  const std::string ext = extension_of(path);
  if (ext.empty()) return false;
  const std::shared_ptr<const engine::io::FileFormat> format = engine::io::file_format(ext);
  return format && format->keeps_everything;
}

}  // namespace ui::paths

namespace ui::file_dialogs {

base::Json done_reply(const base::Json& reply) { return base::Json{{"done", true}, {"result", reply}}; }

}  // namespace ui::file_dialogs
