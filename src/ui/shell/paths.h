// What a path's extension says about a file: a template, or a format that keeps everything
// the document holds (by the installed format table). The extension is the text of the file
// name after its last dot, where a dot that starts the name does not count. Any thread.
#pragma once

#include <filesystem>
#include <string>

#include "base/json.h"

namespace ui::paths {

// The extension as written, without the dot; empty when there is none.
std::string extension_of(const std::filesystem::path& path);

// The extension is "dotx" in any letter case.
bool is_dotx(const std::filesystem::path& path);

// The extension, in any letter case, names a format that keeps everything.
bool keeps_everything(const std::filesystem::path& path);

}  // namespace ui::paths

namespace ui::file_dialogs {

// {"done": true, "result": a copy of the reply}: what a finished file dialog answers.
base::Json done_reply(const base::Json& reply);

}  // namespace ui::file_dialogs
