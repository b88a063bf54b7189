#include "ui/shell/paths.h"

#include <array>
#include <string_view>

#include "base/ascii.h"

namespace ui::paths {
namespace {

constexpr std::array<std::string_view, 7> kKeepsEverything = {"docx", "docm", "dotx", "dotm", "json", "odt", "rtf"};

}  // namespace

std::string extension_of(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool is_dotx(const std::filesystem::path& path) { return base::ascii_lowered(extension_of(path)) == "dotx"; }

bool keeps_everything(const std::filesystem::path& path) {
  const std::string ext = base::ascii_lowered(extension_of(path));
  if (ext.empty()) return false;
  for (const std::string_view known : kKeepsEverything) {
    if (ext == known) return true;
  }
  return false;
}

}  // namespace ui::paths

namespace ui::file_dialogs {

base::Json done_reply(const base::Json& reply) { return base::Json{{"done", true}, {"result", reply}}; }

}  // namespace ui::file_dialogs
