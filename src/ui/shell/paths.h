// What a path's extension says about a file: a template, or a format that keeps everything
// the document holds (by the program's format table). The extension is the open and save
// routing's (engine::io::extension_of). Any thread.
#pragma once

#include <filesystem>

#include "base/json.h"
#include "engine/io_codecs.h"

namespace ui::paths {

// The extension is "dotx".
bool is_dotx(const std::filesystem::path& path);

// The extension names a format of the table that keeps everything.
bool keeps_everything(const engine::io::Codecs& codecs, const std::filesystem::path& path);

}  // namespace ui::paths

namespace ui::file_dialogs {

// {"done": true, "result": a copy of the reply}: what a finished file dialog answers.
base::Json done_reply(const base::Json& reply);

}  // namespace ui::file_dialogs
