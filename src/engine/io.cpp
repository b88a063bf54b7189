// Opening: from a path or from bytes with a name, by the name's extension.
#include "engine/io.h"

#include <algorithm>
#include <functional>
#include <new>
#include <system_error>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "base/utf8.h"
#include "engine/io_internal.h"

namespace engine::io {
namespace detail {

std::string unsupported_format(std::string_view name, std::string_view extension) {
  std::string out(name);
  out.append(": unsupported format `.").append(extension).append("`");
  return out;
}

std::string cannot_save_as(std::string_view name, std::string_view extension) {
  std::string out(name);
  out.append(": can't save as `.").append(extension).append("`");
  return out;
}

}  // namespace detail

namespace {

bool is_one_of(std::string_view ext, std::initializer_list<std::string_view> list) {
  for (std::string_view e : list) {
    if (ext == e) return true;
  }
  return false;
}

}  // namespace

std::string extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return base::ascii_lowered(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

std::string path_text(const std::filesystem::path& path) { return base::utf8::lossy(path.native()); }

bool is_docx_family(std::string_view name) {
  return is_one_of(extension_of(name), {"docx", "docm", "dotx", "dotm"});
}

namespace {

// What opening answers when an allocation fails on the way: the readers and the model give
// up the memory they held, and the caller gets a failure instead of an abort.
base::Failure out_of_memory(std::string_view name) { return base::Failure("not enough memory to open " + std::string(name)); }

base::Result<OpenedFile> read_bytes(std::string_view name, ByteView bytes, std::optional<std::string_view> password);

base::Result<OpenedFile> read_path(const std::filesystem::path& path, std::string_view shown,
                                   std::optional<std::string_view> password) {
  base::Result<BoundedRead> read = read_bounded(path, shown, kMaxFileBytes);
  if (!read) return base::fail(std::move(read.error()));
  if (read->too_large) return base::fail(base::Failure("file is larger than 2 GB").with_prefix(shown));
  const Bytes* bytes = &read->bytes;

  const std::string ext = extension_of(shown);
  if (is_one_of(ext, {"htm", "html", "xhtml"})) {
    const std::shared_ptr<const Codecs> c = codecs();
    if (!c->decode_html_bytes || !c->read_html_file) return base::fail(detail::unsupported_format(shown, ext));
    const std::string html = c->decode_html_bytes(*bytes);
    std::optional<std::filesystem::path> base_folder;
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    if (!ec) base_folder = std::move(canonical);
    LocalPictures pictures(std::move(base_folder), c->percent_decode);
    base::Result<doc::Document> read = c->read_html_file(html, pictures);
    if (!read) return base::fail(std::move(read.error()));
    OpenedFile opened{std::move(*read), false};
    doc::ensure_trailing_paragraphs(opened.doc);
    return opened;
  }
  return read_bytes(shown, *bytes, password);
}

base::Result<OpenedFile> read_bytes(std::string_view name, ByteView bytes, std::optional<std::string_view> password) {
  const std::string ext = extension_of(name);
  const std::shared_ptr<const Codecs> c = codecs();
  OpenedFile opened;

  if (is_one_of(ext, {"docx", "docm", "dotx", "dotm", "doc", "dot"}) && c->is_encrypted_package &&
      c->is_encrypted_package(bytes)) {
    if (!c->open_encrypted_docx) return base::fail(detail::unsupported_format(name, ext));
    base::Result<doc::Document> read = c->open_encrypted_docx(bytes, password);
    if (!read) return base::fail(std::move(read.error()));
    opened = OpenedFile{std::move(*read), true};
  } else if (is_one_of(ext, {"", "txt", "text"})) {
    const std::string text = text_file_lines(decode_text(bytes));
    const auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!base::spend_blocks(lines) || !base::spend_runs(lines) || !base::spend_text(text.size()))
      return base::fail(base::budget_limit_message());
    opened.doc = doc::Document::from_text(text);
  } else if (ext == "json") {
    base::Result<doc::Document> read = detail::read_json_document(bytes);
    if (!read) return base::fail(read.error().with_prefix(name));
    opened.doc = std::move(*read);
  } else {
    base::Result<std::optional<doc::Document>> read = import_by_extension(ext, bytes);
    if (!read) return base::fail(std::move(read.error()));
    if (!*read) return base::fail(detail::unsupported_format(name, ext));
    opened.doc = std::move(**read);
  }
  doc::ensure_trailing_paragraphs(opened.doc);
  return opened;
}

// A read within one budget for the whole document, whichever reader builds it: past the
// budget, the limit's message whatever the reader answered.
base::Result<OpenedFile> within_budget(const std::function<base::Result<OpenedFile>()>& read) {
  const base::ReadBudget budget;
  base::Result<OpenedFile> opened = read();
  if (std::optional<std::string> limit = budget.exceeded()) return base::fail(std::move(*limit));
  return opened;
}

}  // namespace

base::Result<OpenedFile> open_path(const std::filesystem::path& path, std::optional<std::string_view> password) {
  const std::string shown = path_text(path);
  try {
    return within_budget([&] { return read_path(path, shown, password); });
  } catch (const std::bad_alloc&) {
    return base::fail(out_of_memory(shown));
  }
}

base::Result<OpenedFile> open_bytes(std::string_view name, ByteView bytes, std::optional<std::string_view> password) {
  try {
    return within_budget([&] { return read_bytes(name, bytes, password); });
  } catch (const std::bad_alloc&) {
    return base::fail(out_of_memory(name));
  }
}

base::Result<std::optional<doc::Document>> import_by_extension(std::string_view extension, ByteView bytes) {
  const std::shared_ptr<const Codecs> c = codecs();
  using Read = base::Result<doc::Document>;
  auto wrap = [](Read read) -> base::Result<std::optional<doc::Document>> {
    if (!read) return base::fail(std::move(read.error()));
    return std::optional<doc::Document>(std::move(*read));
  };

  if (extension == "doc" || extension == "dot") {
    if (!c->read_doc) return std::optional<doc::Document>();
    return wrap(c->read_doc(bytes));
  }
  if (is_one_of(extension, {"docx", "docm", "dotx", "dotm"})) {
    if (c->is_encrypted_package && c->is_encrypted_package(bytes)) {
      if (!c->open_encrypted_docx) return std::optional<doc::Document>();
      return wrap(c->open_encrypted_docx(bytes, std::nullopt));
    }
    if (!c->read_docx) return std::optional<doc::Document>();
    return wrap(c->read_docx(bytes));
  }
  if (!c->import_formats) return std::optional<doc::Document>();
  return c->import_formats(extension, bytes);
}

}  // namespace engine::io
