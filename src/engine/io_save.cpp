// Saving: the bytes of a format chosen by the name's extension, optional encryption, and the
// safe replacement of the target file.
#include <cmath>
#include <limits>
#include <string>

#include "base/atomic_file.h"
#include "doc/walk.h"
#include "engine/io.h"
#include "engine/io_internal.h"
#include "engine/session_layout.h"

namespace engine::io {
namespace {

bool is_package_kind(std::string_view ext) {
  return ext == "docx" || ext == "docm" || ext == "dotx" || ext == "dotm";
}

// ceil(points × scale) in pixels, saturated to 32 bits, then 1 to 16,000.
std::uint32_t pixel_side(double points, double scale) {
  const double v = std::ceil(points * scale);
  std::uint32_t n = 0;
  if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    n = std::numeric_limits<std::uint32_t>::max();
  } else if (v > 0) {
    n = static_cast<std::uint32_t>(v);
  }
  if (n == 0) n = 1;
  return n > 16000 ? 16000 : n;
}

// The first page at 2 pixels per point.
base::Result<std::optional<Bytes>> first_page_png(const Codecs& c, const doc::Document& doc) {
  if (!c.summarize_layout || !c.render_page_png) return std::optional<Bytes>();
  const session::SharedLayout laid_out = session::layout_once(doc);
  if (!laid_out) return std::optional<Bytes>();
  const LayoutSummary summary = c.summarize_layout(*laid_out);
  if (summary.pages.empty()) return base::fail("no page 1");
  const PageInfo& page = summary.pages.front();
  const double height = std::min(static_cast<double>(page.height), 1000000.0);
  const std::uint32_t width_px = pixel_side(page.width, 2.0);
  const std::uint32_t height_px = pixel_side(height, 2.0);
  base::Result<Bytes> png = c.render_page_png(doc, *laid_out, 0, width_px, height_px, 2.0F);
  if (!png) return base::fail(std::move(png.error()));
  return std::optional<Bytes>(std::move(*png));
}

Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::uint64_t text_bytes(const doc::Blocks& blocks) {
  std::uint64_t total = 0;
  for (const doc::BlockPtr& block : blocks) {
    if (block) doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) { total += p.text.size(); });
  }
  return total;
}

bool is_markdown(std::string_view ext) { return ext == "md" || ext == "markdown"; }

// Markdown with its pictures in a folder named after the file ("notes.md": "notes_files"
// beside it). The pictures go first, each replaced safely, then the text; on a failure the
// picture files this save created (and the folder, when it made it) are removed again, and
// the Markdown file is left as it was.
base::Status save_markdown(const std::filesystem::path& path, const Codecs& c, const doc::Document& doc) {
  namespace fs = std::filesystem;
  const std::string folder_name = path.stem().string() + "_files";
  MarkdownWithPictures made = c.export_markdown_files(doc, folder_name);
  if (made.pictures.empty()) return write_path(path, made.text);
  const fs::path folder = path.parent_path() / folder_name;
  std::error_code ec;
  const bool made_folder = fs::create_directory(folder, ec);
  if (ec) return base::fail(base::Failure(ec.message()).with_prefix(path_text(folder)));
  // The folder itself, not a link to one elsewhere.
  if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) {
    return base::fail(base::Failure("is not a folder").with_prefix(path_text(folder)));
  }
  std::vector<fs::path> created;
  const auto undo = [&] {
    std::error_code ignored;
    for (const fs::path& file : created) fs::remove(file, ignored);
    if (made_folder) fs::remove(folder, ignored);
  };
  for (const auto& [name, bytes] : made.pictures) {
    const fs::path file = folder / name;
    const bool existed = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
    const ByteView view = bytes ? ByteView(*bytes) : ByteView();
    if (base::Status written = write_path(file, view); !written) {
      undo();
      return written;
    }
    if (!existed) created.push_back(file);
  }
  if (base::Status written = write_path(path, made.text); !written) {
    undo();
    return written;
  }
  return {};
}

}  // namespace

base::Status check_layout_size(std::string_view name, const doc::Document& doc) {
  std::uint64_t total = text_bytes(doc.body);
  for (const auto& [id, part] : doc.parts) total += text_bytes(part.blocks);
  if (total <= kMaxLayoutTextBytes) return {};
  return base::fail(base::Failure("the document's text is longer than the 64 MiB that can be laid out").with_prefix(name));
}

base::Result<Bytes> serialize(std::string_view name, const doc::Document& doc) {
  const std::string ext = extension_of(name);
  if (ext == "json") return to_bytes(detail::write_json_document(doc));
  if (ext == "txt" || ext == "text") {
    std::string plain;
    doc::write_text(doc.body, plain, 0);
    // Every paragraph ends with a line feed; the last one's goes, unless the last paragraph
    // is empty and follows another (a reader takes a final line end as ending the line
    // before it, so the empty paragraph needs a line end of its own).
    if (plain.ends_with('\n') && !plain.ends_with("\n\n")) plain.pop_back();
    Bytes out;
    out.reserve(plain.size() + plain.size() / 16);
    for (char ch : plain) {
      if (ch == '\n') out.push_back('\r');
      out.push_back(static_cast<std::uint8_t>(ch));
    }
    return out;
  }
  if (ext == "png" || ext == "pdf") {
    if (base::Status fits = check_layout_size(name, doc); !fits) return base::fail(std::move(fits.error()));
  }
  base::Result<std::optional<Bytes>> exported = export_by_extension(ext, doc);
  if (!exported) return base::fail(std::move(exported.error()));
  if (!*exported) return base::fail(detail::cannot_save_as(name, ext));
  return std::move(**exported);
}

base::Result<std::optional<Bytes>> export_by_extension(std::string_view extension, const doc::Document& doc) {
  const std::shared_ptr<const Codecs> c = codecs();
  auto wrap = [](base::Result<Bytes> made) -> base::Result<std::optional<Bytes>> {
    if (!made) return base::fail(std::move(made.error()));
    return std::optional<Bytes>(std::move(*made));
  };
  if (is_package_kind(extension)) {
    if (!c->write_docx) return std::optional<Bytes>();
    return wrap(c->write_docx(doc, extension));
  }
  if (extension == "png") return first_page_png(*c, doc);
  if (extension == "pdf") {
    if (!c->export_pdf) return std::optional<Bytes>();
    return wrap(c->export_pdf(doc));
  }
  if (!c->export_formats) return std::optional<Bytes>();
  return c->export_formats(extension, doc);
}

base::Result<Bytes> save_bytes(std::string_view name, const doc::Document& doc,
                               std::optional<std::string_view> password) {
  base::Result<Bytes> bytes = serialize(name, doc);
  if (!bytes || !password || !is_docx_family(name)) return bytes;
  const std::shared_ptr<const Codecs> c = codecs();
  if (!c->encrypt_docx) return base::fail(detail::cannot_save_as(name, extension_of(name)));
  return c->encrypt_docx(*bytes, *password, kSaveSpinCount);
}

base::Status save_path(const std::filesystem::path& path, const doc::Document& doc,
                       std::optional<std::string_view> password) {
  const std::string shown = path_text(path);
  // A PDF goes to the file as its pages are finished rather than whole at the end.
  if (const std::shared_ptr<const Codecs> c = codecs(); c->stream_pdf && extension_of(shown) == "pdf") {
    if (base::Status fits = check_layout_size(shown, doc); !fits) return fits;
    base::Status written = base::write_file_atomic_streamed(
        path, [&](const base::ContentWriter& writer) { return c->stream_pdf(doc, writer); });
    if (!written) return base::fail(std::move(written.error()));
    return {};
  }
  if (const std::shared_ptr<const Codecs> c = codecs(); c->export_markdown_files && is_markdown(extension_of(shown))) {
    return save_markdown(path, *c, doc);
  }
  base::Result<Bytes> bytes = save_bytes(shown, doc, password);
  if (!bytes) return base::fail(std::move(bytes.error()));
  return write_path(path, *bytes);
}

base::Status write_path(const std::filesystem::path& path, ByteView bytes) {
  auto replaced = base::replace_file(path, bytes);
  if (!replaced) return base::fail(base::Failure(replaced.error().error).with_prefix(path_text(path)));
  return {};
}

}  // namespace engine::io
