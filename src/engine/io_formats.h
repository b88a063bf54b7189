// A file format as the open and save routing, the file commands and the interface know it: one
// row of the format table, which the codecs module makes (`codecs::file_formats`, with the
// engine's own rows for plain text and the JSON form) and each program builds into its codec
// table. A format the program cannot read or write has no row; a row's reader or writer is
// missing only where the program writes or reads that format alone (PDF, the page picture;
// legacy binary documents). Plain data of constants and function pointers; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/read_file.h"
#include "doc/content_kinds.h"
#include "doc/document.h"

namespace engine::io {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// A document read from a file, whether it was decrypted from a password-protected package,
// and what the reader had to change so that the model holds all of the file's content (a table
// longer than the model's limit continues in a following one), one text for each kind of
// change, which the one who opened the file passes on to its user.
struct OpenedFile {
  doc::Document doc;
  bool encrypted = false;
  std::vector<std::string> warnings = {};
};

// What a reader is handed.
struct FileToRead {
  std::string_view name;  // the file's name or path as messages show it
  // The file's bytes; for a read in place (`FileFormat::read_in_place`) only its first ones,
  // at most kHeadBytes.
  ByteView bytes;
  std::optional<std::string_view> password;
  // The file's path when it was opened from one (a web page's pictures are looked for in its
  // folder); none for bytes handed over with a name.
  const std::filesystem::path* path = nullptr;
  // The open file of a read in place; none otherwise.
  std::shared_ptr<const base::ReadableFile> file = nullptr;
};

// How many first bytes of a file a read in place is handed.
inline constexpr std::size_t kHeadBytes = 4096;

struct FileFormat {
  // Lower case, without the full stop; the first is the one the program gives new files.
  std::vector<std::string_view> extensions;
  // Its button on the Export page ("PDF document (*.pdf)"); empty for a format the page does
  // not offer.
  std::string_view label = {};
  // What of a document the format does not hold (left out, or written as text or as accepted
  // changes): a save says which of these the document held, and a file of a format that reads
  // back what it writes becomes the document's home only when the document held none of them.
  doc::ContentKinds leaves_out = {};
  // One page as a picture: written by "file.exportPng" (which takes the page and the scale)
  // where a user or an agent asks for a file of it.
  bool page_picture = false;

  // The document in the file; the routing normalises it (a trailing paragraph in every block
  // list). None: the program only writes the format.
  base::Result<OpenedFile> (*read)(const FileToRead&) = nullptr;
  // The document of a file opened from a path, read in place: handed the file's first bytes
  // and the open file, it reads a package through its directory and refuses a file whose
  // first bytes are not the format's without reading the rest. None: the file is read whole
  // and handed to `read`.
  base::Result<OpenedFile> (*read_in_place)(const FileToRead&) = nullptr;
  // The file's bytes; `name` is the target as messages show it, and its extension picks the
  // kind where a format has several. None: the program only reads the format.
  base::Result<Bytes> (*write)(const doc::Document&, std::string_view name) = nullptr;
  // Saves to the path itself where the file is written as it is made or has files beside it
  // (used in place of `write` for a path), answering the pages the file holds where the
  // format is one of pages. None: the writer's bytes are the file.
  base::Result<std::optional<std::uint64_t>> (*save)(const std::filesystem::path&, const doc::Document&) = nullptr;
  // The written bytes protected with a save password. None: the format takes no password.
  base::Result<Bytes> (*encrypt)(ByteView, std::string_view password, std::uint32_t spin_count) = nullptr;
  // Whether the bytes are this format's by what they hold (a signature, a package's parts, an
  // opening), for a file whose name has no extension or one that no row lists. None: the format
  // is not told from its content (text formats open as plain text then).
  bool (*holds)(ByteView) = nullptr;
};

}  // namespace engine::io
