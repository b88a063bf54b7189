// Opening: from a path or from bytes with a name, by the name's extension or what the file holds.
#include "engine/io.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "base/utf8.h"
#include "doc/walk.h"
#include "engine/io_internal.h"

namespace engine::io {
namespace detail {

std::string unsupported_format(std::string_view name, std::string_view extension) {
  std::string out(name);
  out.append(": unsupported format `.").append(extension).append("`");
  return out;
}

std::string unsupported_content(std::string_view name, ByteView bytes) {
  static constexpr std::uint8_t kZip[] = {'P', 'K', 3, 4};
  const bool zip = bytes.size() >= 4 && std::equal(std::begin(kZip), std::end(kZip), bytes.begin());
  return std::string(name) + (zip ? ": unsupported format: a ZIP archive that holds no document this program reads"
                                  : ": unsupported format: the file holds neither text nor a document this program reads");
}

std::string cannot_save_as(std::string_view name, std::string_view extension) {
  if (extension.empty()) return std::string(name) + ": can't save without a file extension to choose the format";
  std::string out(name);
  out.append(": can't save as `.").append(extension).append("`");
  return out;
}

}  // namespace detail

namespace {

// Where the file name's last full stop stands in `name` (the file name: after the last "/"; a
// folder's "/tmp/v1.2/notes" is not the file's), and where the file name starts; npos for the
// first without a full stop.
std::pair<std::size_t, std::size_t> extension_dot(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = name.rfind('.');
  return {dot == std::string_view::npos || dot < start ? std::string_view::npos : dot, start};
}

}  // namespace

std::string_view extension_as_written(std::string_view name) {
  const std::size_t dot = extension_dot(name).first;
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view without_extension(std::string_view name) {
  const auto [dot, start] = extension_dot(name);
  return dot == std::string_view::npos || dot == start ? name : name.substr(0, dot);
}

std::string extension_of(std::string_view name) { return base::ascii_lowered(extension_as_written(name)); }

std::string path_text(const std::filesystem::path& path) { return base::utf8::lossy(path.native()); }

namespace {

// What opening answers when an allocation fails on the way: the readers and the model give
// up the memory they held, and the caller gets a failure instead of an abort.
base::Failure out_of_memory(std::string_view name) { return base::Failure("not enough memory to open " + std::string(name)); }

// A name is trusted for the format it names.
const FileFormat* named_format(const Codecs& codecs, std::string_view name) {
  const std::string ext = extension_of(name);
  return ext.empty() ? nullptr : file_format(codecs, ext);
}

base::Result<OpenedFile> read_file(const Codecs& codecs, const FileToRead& file) {
  // One that names none is known by what it holds.
  const std::string ext = extension_of(file.name);
  const FileFormat* format = named_format(codecs, file.name);
  if (format == nullptr) format = format_of_content(codecs, file.bytes);
  if (format == nullptr || !format->read) {
    return base::fail(ext.empty() ? detail::unsupported_content(file.name, file.bytes)
                                  : detail::unsupported_format(file.name, ext));
  }
  base::Result<OpenedFile> opened = format->read(file);
  if (opened) doc::ensure_trailing_paragraphs(opened->doc);
  return opened;
}

base::Failure too_large(std::string_view shown) { return base::Failure("file is larger than 2 GB").with_prefix(shown); }

// A format that reads in place is handed the first bytes and the open file; any other file is
// read whole.
base::Result<OpenedFile> read_path(const Codecs& codecs, const std::filesystem::path& path, std::string_view shown,
                                   std::optional<std::string_view> password) {
  base::Result<base::ReadableFile> opened = base::ReadableFile::open(path, shown);
  if (!opened) return base::fail(std::move(opened.error()));
  if (opened->size() > kMaxFileBytes) return base::fail(too_large(shown));
  const FileFormat* format = named_format(codecs, shown);
  if (format != nullptr && format->read_in_place != nullptr) {
    auto file = std::make_shared<const base::ReadableFile>(std::move(*opened));
    Bytes head(static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), kHeadBytes)));
    base::Result<std::size_t> got = file->read_at(0, head);
    if (!got) return base::fail(std::move(got.error()));
    head.resize(*got);
    base::Result<OpenedFile> read = format->read_in_place(FileToRead{shown, head, password, &path, file});
    if (read) doc::ensure_trailing_paragraphs(read->doc);
    return read;
  }
  base::Result<BoundedRead> read = opened->read_whole(kMaxFileBytes);
  if (!read) return base::fail(std::move(read.error()));
  if (read->too_large) return base::fail(too_large(shown));
  return read_file(codecs, FileToRead{shown, read->bytes, password, &path});
}

// A paragraph is laid out into at most doc::kMaxParagraphLines lines, and a line holds at
// least a character: one of more characters than that may lose its end on the page, which
// the user hears of when the file opens.
std::optional<std::string> long_paragraph_warning(const doc::Document& d) {
  std::size_t count = 0;
  const auto note = [&](const doc::Paragraph& p) {
    if (p.text.size() > doc::kMaxParagraphLines && base::utf8::scalar_count(p.text) > doc::kMaxParagraphLines) ++count;
  };
  const doc::StoryRef root = doc::StoryRef::body();
  for (const doc::StoryRef& story : d.reachable_stories(std::span(&root, 1))) {
    const doc::Blocks* blocks = d.story_blocks(story);
    if (blocks == nullptr) continue;
    for (const doc::BlockPtr& block : *blocks) {
      if (block) doc::visit_paragraphs(*block, 0, note);
    }
  }
  if (count == 0) return std::nullopt;
  return fmt::format("{} of more than {} characters: a paragraph is laid out into at most {} lines, and any text "
                     "past them is not shown",
                     count == 1 ? std::string("a paragraph") : fmt::format("{} paragraphs", count),
                     doc::kMaxParagraphLines, doc::kMaxParagraphLines);
}

// Runs the read with a budget open: past it the limit's message; else the file, with the
// changes its reader noted as its warnings.
template <class Read>
base::Result<OpenedFile> within_budget(Read&& read) {
  const base::ReadBudget budget;
  base::Result<OpenedFile> opened = std::forward<Read>(read)();
  if (std::optional<std::string> limit = budget.exceeded()) return base::fail(std::move(*limit));
  if (opened) {
    opened->warnings = budget.changes();
    if (std::optional<std::string> cut = long_paragraph_warning(opened->doc)) opened->warnings.push_back(std::move(*cut));
  }
  return opened;
}

}  // namespace

base::Result<Bytes> whole_file(const FileToRead& file) {
  if (!file.file) return Bytes(file.bytes.begin(), file.bytes.end());
  base::Result<BoundedRead> read = file.file->read_whole(kMaxFileBytes);
  if (!read) return base::fail(std::move(read.error()));
  if (read->too_large) return base::fail(too_large(file.name));
  return std::move(read->bytes);
}

base::Result<OpenedFile> open_path(const Codecs& codecs, const std::filesystem::path& path,
                                   std::optional<std::string_view> password) {
  const std::string shown = path_text(path);
  try {
    return within_budget([&] { return read_path(codecs, path, shown, password); });
  } catch (const std::bad_alloc&) {
    return base::fail(out_of_memory(shown));
  }
}

std::string warnings_text(const OpenedFile& file) {
  std::string out;
  for (const std::string& warning : file.warnings) out.append(out.empty() ? "" : "; ").append(warning);
  return out;
}

base::Result<OpenedFile> open_bytes(const Codecs& codecs, std::string_view name, ByteView bytes,
                                    std::optional<std::string_view> password) {
  try {
    return within_budget([&] { return read_file(codecs, FileToRead{name, bytes, password, nullptr}); });
  } catch (const std::bad_alloc&) {
    return base::fail(out_of_memory(name));
  }
}

}  // namespace engine::io
