// What a path's extension says about a file: a template, or a format that can hold a whole
// document (by the program's format table). The extension is the open and save
// routing's (engine::io::extension_of). Any thread.
#pragma once

#include <filesystem>

#include "base/json.h"
#include "doc/document_fwd.h"
#include "engine/io_codecs.h"

namespace ui::paths {

// The extension is "dotx".
bool is_dotx(const std::filesystem::path& path);

// The extension names a format of the table that can be a document's home: it reads back what
// it writes and keeps the formatting, so that a document with nothing it leaves out is whole in it.
bool can_be_home(const engine::io::Codecs& codecs, const std::filesystem::path& path);
// A save of the document to the path would keep all of it (engine::io::what_a_save_keeps):
// one walk over the document.
bool save_keeps_whole(const engine::io::Codecs& codecs, const std::filesystem::path& path, const doc::Document& doc);

}  // namespace ui::paths

namespace ui::file_dialogs {

// {"done": true, "result": a copy of the reply}: what a finished file dialog answers.
base::Json done_reply(const base::Json& reply);

}  // namespace ui::file_dialogs
