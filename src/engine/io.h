// Open and save routing: the one road between files and documents.
//
// The format is chosen by the extension of the name: the text after the file name's last full
// stop with ASCII letters lower-cased, looked up in the format table of the codecs the caller
// passes (`file_format`). A file whose name has no extension, or one that no row lists, is
// opened by what it holds (`format_of_content`). Every failure is a message for the user,
// shown unchanged by the callers; file errors read "{path}: {error}". Nothing here changes a
// session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/read_file.h"
#include "doc/document.h"
#include "engine/io_codecs.h"

namespace engine::io {

// Files larger than this are not read.
inline constexpr std::uint64_t kMaxFileBytes = 2147483648ULL;
// The spin count of password-protected packages written here.
inline constexpr std::uint32_t kSaveSpinCount = 100000;

// The text after the file name's last full stop, as written (the file name: the text after the
// name's last "/"); empty when the file name has no full stop ("notes") or ends in one. A view
// into `name`.
std::string_view extension_as_written(std::string_view name);
// The same with ASCII letters lower-cased: the extension the format table is looked up by.
std::string extension_of(std::string_view name);
// The name without the file name's last full stop and what follows it: "/tmp/Report" of
// "/tmp/Report.docx", "notes" of "notes." and of "notes"; the whole name when the full stop
// starts the file name (".docx" names a file, not only its kind). A view into `name`.
std::string_view without_extension(std::string_view name);
// The path as text, invalid UTF-8 replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

// ---- Reading a path ----

// The one reader of a file by path is base's (base/read_file.h).
using base::BoundedRead;
using base::read_bounded;
// The whole file of a read in place (`FileFormat::read_in_place`), for a format that has
// learnt from the first bytes that it needs all of them: "{name}: file is larger than 2 GB"
// past kMaxFileBytes; the bytes handed over for any other read.
base::Result<Bytes> whole_file(const FileToRead& file);

// ---- Opening ----

// The reader of the format the name's extension gives; for a name with no extension, or one
// that no row lists, of the format the bytes hold (`format_of_content`), else "{name}:
// unsupported format `.{extension}`", or without an extension "{name}: unsupported format:"
// and what the file holds instead. Every reader builds within one budget for the document
// (base/read_budget.h): past it opening fails with the limit's message ("limit exceeded: too
// many paragraphs"; a plain text file has a paragraph a line). A failed allocation while
// reading gives "not enough memory to open {name}". What the reader changed to keep the
// file's content within the model's limits comes back as the file's warnings.
base::Result<OpenedFile> open_path(const Codecs& codecs, const std::filesystem::path& path,
                                   std::optional<std::string_view> password);
base::Result<OpenedFile> open_bytes(const Codecs& codecs, std::string_view name, ByteView bytes,
                                    std::optional<std::string_view> password);
// The file's warnings joined with "; ", as a status line shows them; empty without any.
std::string warnings_text(const OpenedFile& file);
// The text of a text file's bytes, decoded as every reader of text decodes them
// (base::decode_text: byte-order mark, UTF-16 told from its zero bytes, UTF-8, else
// Windows-1252).
std::string decode_text(ByteView bytes);
// Whether the bytes are text: decoded, they hold no control character but tab, line feed,
// vertical tab, form feed and carriage return.
bool is_text(ByteView bytes);
// The lines of a decoded text file joined with LF: CR LF and a lone CR end a line as LF does,
// and a final line end ends the last line rather than starting an empty one.
std::string text_file_lines(std::string text);
// The body as plain text, what a .txt file holds and `scrivano-cli text` prints: a line per
// paragraph (a list item after one tab per level, its label as the document shows it and what
// follows the label) and per table row (the cells' texts joined by tabs, a cell's lines by
// spaces), joined with LF and no line end after the last.
std::string plain_text(const doc::Document& doc);
// The same for any story; empty for a missing part.
std::string plain_text(const doc::Document& doc, doc::StoryRef story);

// ---- Saving ----

// The most text that page output lays out: past it a document is refused rather than laid
// out into more memory than the machine may have.
inline constexpr std::uint64_t kMaxLayoutTextBytes = 64ull << 20;
// "{name}: the document's text is longer than the 64 MiB that can be laid out" when the text
// of the body and the parts passes kMaxLayoutTextBytes.
base::Status check_layout_size(std::string_view name, const doc::Document& doc);

// The format's writer.
base::Result<Bytes> serialize(const Codecs& codecs, std::string_view name, const doc::Document& doc);
// serialize, then encryption with a password where the format takes one (others ignore it).
base::Result<Bytes> save_bytes(const Codecs& codecs, std::string_view name, const doc::Document& doc,
                               std::optional<std::string_view> password);
// What a save kept of the document.
struct Saved {
  // The kinds of the document's content its format does not hold, which the save noted.
  doc::ContentKinds left_out;
  // The file holds the whole document, so it may become the document's home: the format
  // writes and reads it back and nothing was left out.
  bool whole = false;
  // The pages the file holds, where its format is one of pages and says so.
  std::optional<std::uint64_t> pages;
};
// What a file of the format written from the document would keep of it.
Saved what_a_save_keeps(const FileFormat& format, const doc::Document& doc);
// The format's own save where it has one (the password is then ignored), else save_bytes,
// then write_path.
base::Result<Saved> save_path(const Codecs& codecs, const std::filesystem::path& path, const doc::Document& doc,
                              std::optional<std::string_view> password);
// The bytes to a unique temporary file beside the target, synced and renamed over it, so the
// target holds its old content or the whole new one. A link at the target is replaced, not
// followed. A failure reads "{path}: {system's reason}", naming the target, never the
// temporary file.
base::Status write_path(const std::filesystem::path& path, ByteView bytes);

// ---- Pictures of an HTML import ----

// Hands out the pictures an HTML file refers to by relative path: only regular files inside
// the HTML file's folder, no links, each at most 256 MiB and 1 GiB in all; each file is read
// once. One lives for one import.
class LocalPictures {
 public:
  static constexpr std::uint64_t kMaxPictureBytes = 268435456ULL;
  static constexpr std::uint64_t kBudgetBytes = 1073741824ULL;
  static constexpr std::size_t kMaxCached = 64;

  using Decoder = std::function<std::vector<std::uint8_t>(std::string_view)>;
  using SharedPicture = std::shared_ptr<const std::vector<std::uint8_t>>;

  // `base` is the canonical absolute folder of the HTML file (none: nothing loads);
  // `percent_decode` undoes the %XX escapes of a reference (empty: nothing loads).
  LocalPictures(std::optional<std::filesystem::path> base, Decoder percent_decode,
                std::uint64_t max_picture = kMaxPictureBytes, std::uint64_t budget = kBudgetBytes);

  // The picture's bytes, or none when the reference breaks a rule or the file can't be read.
  SharedPicture load(std::string_view reference);

  std::uint64_t remaining_budget() const { return budget_; }

 private:
  std::optional<std::filesystem::path> base_;
  Decoder decode_;
  std::uint64_t max_picture_;
  std::uint64_t budget_;
  std::vector<std::pair<std::filesystem::path, SharedPicture>> cache_;
};

}  // namespace engine::io
