#include "ui/shell/paths.h"

#include <string>

#include "engine/io.h"

namespace ui::paths {

bool is_dotx(const std::filesystem::path& path) {
  return engine::io::extension_of(engine::io::path_text(path)) == "dotx";
}

bool keeps_everything(const engine::io::Codecs& codecs, const std::filesystem::path& path) {
  const engine::io::FileFormat* format =
      engine::io::file_format(codecs, engine::io::extension_of(engine::io::path_text(path)));
  return format != nullptr && format->keeps_everything;
}

}  // namespace ui::paths

namespace ui::file_dialogs {

base::Json done_reply(const base::Json& reply) { return base::Json{{"done", true}, {"result", reply}}; }

}  // namespace ui::file_dialogs
