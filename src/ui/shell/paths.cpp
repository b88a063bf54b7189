/*
 * Judges a path by its extension alone: the extension is looked up in the codec table, and the
 * file itself is never opened here. Both format checks share format_of and answer false when it
 * gives null.
 */
#include "ui/shell/paths.h"

#include <string>

#include "doc/document.h"
#include "engine/io.h"

namespace ui::paths {

bool is_dotx(const std::filesystem::path& path) {
  return engine::io::extension_of(engine::io::path_text(path)) == "dotx";
}

namespace {

const engine::io::FileFormat* format_of(const engine::io::Codecs& codecs, const std::filesystem::path& path) {
  return engine::io::file_format(codecs, engine::io::extension_of(engine::io::path_text(path)));
}

}  // namespace

bool can_be_home(const engine::io::Codecs& codecs, const std::filesystem::path& path) {
  // All the tests must hold: an entry with only a reader or only a writer fails, as does one whose
  // leaves_out has Formatting.
  const engine::io::FileFormat* format = format_of(codecs, path);
  return format != nullptr && format->read != nullptr && format->write != nullptr &&
         !format->leaves_out.has(doc::ContentKind::Formatting);
}

bool save_keeps_whole(const engine::io::Codecs& codecs, const std::filesystem::path& path, const doc::Document& doc) {
  const engine::io::FileFormat* format = format_of(codecs, path);
  return format != nullptr && engine::io::what_a_save_keeps(*format, doc).whole;
}

}  // namespace ui::paths

namespace ui::file_dialogs {

base::Json done_reply(const base::Json& reply) { return base::Json{{"done", true}, {"result", reply}}; }

}  // namespace ui::file_dialogs
