// The one table of file formats: for each format its extensions, its Export page label, what
// of a document it cannot hold, its reader and writer, and how a file is known to hold it.
// Plain text and the JSON document form are the engine's own, and their rows come from it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/ascii.h"
#include "base/atomic_file.h"
#include "codecs/codecs.h"
#include "codecs/pages.h"
#include "container/zip.h"
#include "docbin/read_doc.h"
#include "docx/encryption.h"
#include "docx/package.h"
#include "docx/read.h"
#include "docx/write.h"
#include "engine/io.h"
#include "formats/dispatch.h"
#include "formats/html_read.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"
#include "formats/model.h"
#include "layout/engine_adapter.h"
#include "odt/read.h"
#include "odt/write.h"
#include "layout/result.h"
#include "pdf/export.h"
#include "rtf/rtf.h"

namespace codecs {
namespace {

using engine::io::Bytes;
using engine::io::ByteView;
using engine::io::FileFormat;
using engine::io::FileToRead;
using engine::io::OpenedFile;

std::string_view text_of(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

base::Result<OpenedFile> opened(base::Result<doc::Document> read, bool encrypted = false) {
  if (!read) return base::fail(std::move(read.error()));
  return OpenedFile{std::move(*read), encrypted};
}

// ---- Word-processing packages and legacy documents ----

// A package sealed with a password, opened with the password given; a legacy document's name
// may hold one too.
base::Result<OpenedFile> open_sealed(const FileToRead& file) {
  return opened(base::to_result(docx::open_encrypted_docx(file.bytes, file.password)), true);
}

base::Result<OpenedFile> read_package(const FileToRead& file) {
  if (docx::is_encrypted_package(file.bytes)) return open_sealed(file);
  return opened(base::to_result(docx::read_bytes(file.bytes)));
}

// The package of the kind the name's extension gives ("docx", "docm", "dotx", "dotm").
base::Result<Bytes> write_package(const doc::Document& d, std::string_view name) {
  const std::string extension = engine::io::extension_of(name);
  const std::optional<docx::DocxKind> kind = docx::DocxKind::from_extension(extension);
  if (!kind) return base::fail("not a word-processing package extension: " + extension);
  return base::to_result(docx::write_docx(d, *kind));
}

base::Result<Bytes> encrypt_package(ByteView package, std::string_view password, std::uint32_t spin_count) {
  return base::to_result(docx::encrypt_docx(package, password, spin_count));
}

base::Result<OpenedFile> read_legacy(const FileToRead& file) {
  if (docx::is_encrypted_package(file.bytes)) return open_sealed(file);
  return opened(base::to_result(docbin::read_doc(file.bytes)));
}

bool holds_compound_file(ByteView bytes);
bool holds_rtf(ByteView bytes);

// A file read in place whose first bytes say its reader wants it whole: read so (within the
// routing's limit) and handed to the reader; one whose first bytes already fail the reader is
// refused by it on them alone.
template <base::Result<OpenedFile> (*Read)(const FileToRead&)>
base::Result<OpenedFile> read_whole_when(bool wanted, const FileToRead& file) {
  if (!wanted) return Read(file);
  base::Result<Bytes> whole = engine::io::whole_file(file);
  if (!whole) return base::fail(std::move(whole.error()));
  FileToRead read = file;
  read.bytes = *whole;
  read.file = nullptr;
  return Read(read);
}

// A package is read through its directory from the file; a compound file (one sealed with a
// password) is read whole.
base::Result<OpenedFile> read_package_in_place(const FileToRead& file) {
  if (holds_compound_file(file.bytes)) return read_whole_when<&read_package>(true, file);
  return opened(base::to_result(docx::read_docx(container::zip::Source(file.file))));
}

// Only a compound file is a legacy document.
base::Result<OpenedFile> read_legacy_in_place(const FileToRead& file) {
  return read_whole_when<&read_legacy>(holds_compound_file(file.bytes), file);
}

// ---- Interchange formats ----

template <formats::Format F>
base::Result<OpenedFile> read_interchange(const FileToRead& file) {
  return opened(formats::read_format(F, file.bytes));
}

// ---- OpenDocument text ----

base::Result<OpenedFile> opened(base::Result<odt::Opened> read) {
  if (!read) return base::fail(std::move(read.error()));
  return OpenedFile{std::move(read->doc), false, std::move(read->warnings)};
}

base::Result<OpenedFile> read_opendocument(const FileToRead& file) { return opened(odt::read_odt(file.bytes)); }

base::Result<Bytes> write_opendocument(const doc::Document& d, std::string_view) { return odt::write_odt(d); }

base::Result<OpenedFile> read_opendocument_in_place(const FileToRead& file) {
  return opened(odt::read_odt(container::zip::Source(file.file)));
}

// ---- RTF ----

base::Result<OpenedFile> read_rtf_file(const FileToRead& file) {
  return opened(base::within_read_budget([&] { return rtf::read_rtf(file.bytes); }));
}

// RTF opens with "{\rtf" after white space: first bytes that are only white space say nothing yet.
base::Result<OpenedFile> read_rtf_in_place(const FileToRead& file) {
  const bool blank = base::trim_ascii_space_start(text_of(file.bytes), base::kHtmlSpace).empty();
  return read_whole_when<&read_rtf_file>(blank || holds_rtf(file.bytes), file);
}

base::Result<Bytes> write_rtf_file(const doc::Document& d, std::string_view) {
  const std::string text = rtf::write_rtf(d);
  return Bytes(text.begin(), text.end());
}

template <formats::Format F>
base::Result<Bytes> write_interchange(const doc::Document& d, std::string_view) {
  return formats::write_format(F, d);
}

// A web page shows raster pictures only: its metafiles go in drawn.
base::Result<Bytes> write_web_page(const doc::Document& d, std::string_view) {
  const std::optional<doc::Document> drawn = with_drawn_metafiles(d);
  return formats::write_format(formats::Format::html, drawn ? *drawn : d);
}

// The pictures a file opened from a path refers to by path: files inside its folder, by the
// rules of `LocalPictures`; none for a file handed over as bytes.
std::optional<engine::io::LocalPictures> local_pictures(const FileToRead& file) {
  if (file.path == nullptr) return std::nullopt;
  std::optional<std::filesystem::path> base_folder;
  std::error_code ec;
  std::filesystem::path folder = file.path->parent_path();
  if (folder.empty()) folder = ".";
  std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
  if (!ec) base_folder = std::move(canonical);
  return engine::io::LocalPictures(std::move(base_folder), &formats::model::percent_decode);
}

// A web page opened from a path takes its pictures from files in its folder (by the rules of
// `LocalPictures`); one handed over as bytes only from data URIs.
base::Result<OpenedFile> read_web_page(const FileToRead& file) {
  std::optional<engine::io::LocalPictures> pictures = local_pictures(file);
  if (!pictures) return read_interchange<formats::Format::html>(file);
  const std::string html = formats::html::decode_html_bytes(file.bytes);
  const formats::html::PictureSource source = [&pictures](std::string_view src) { return pictures->load(src); };
  return base::within_read_budget([&]() -> base::Result<OpenedFile> {
    return OpenedFile{formats::html::read_html_file(html, source), false};
  });
}

// A Markdown file opened from a path takes its pictures from the files beside it (where its
// writer puts them); one handed over as bytes only from data URIs.
base::Result<OpenedFile> read_markdown_file(const FileToRead& file) {
  std::optional<engine::io::LocalPictures> pictures = local_pictures(file);
  if (!pictures) return read_interchange<formats::Format::markdown>(file);
  const formats::markdown::PictureSource source = [&pictures](std::string_view src) { return pictures->load(src); };
  const std::string text = engine::io::decode_text(file.bytes);
  return base::within_read_budget([&]() -> base::Result<OpenedFile> {
    return OpenedFile{formats::markdown::read_markdown_file(text, source), false};
  });
}

// Markdown with its pictures in a folder named after the file ("notes.md": "notes_files"
// beside it). The pictures go first, each replaced safely, then the text; on a failure the
// picture files this save created (and the folder, when it made it) are removed again, and
// the Markdown file is left as it was.
base::Status save_markdown_files(const std::filesystem::path& path, const doc::Document& given) {
  namespace fs = std::filesystem;
  // Markdown viewers show raster pictures only: metafiles go in drawn.
  const std::optional<doc::Document> drawn = with_drawn_metafiles(given);
  const doc::Document& d = drawn ? *drawn : given;
  const std::string folder_name = path.stem().string() + "_files";
  const formats::markdown::MarkdownFiles made = formats::markdown::write_markdown_files(d, folder_name);
  const auto text_bytes = [&] {
    return ByteView(reinterpret_cast<const std::uint8_t*>(made.text.data()), made.text.size());
  };
  if (made.pictures.empty()) return engine::io::write_path(path, text_bytes());
  const fs::path folder = path.parent_path() / folder_name;
  std::error_code ec;
  const bool made_folder = fs::create_directory(folder, ec);
  if (ec) return base::fail(base::Failure(ec.message()).with_prefix(engine::io::path_text(folder)));
  // The folder itself, not a link to one elsewhere.
  if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) {
    return base::fail(base::Failure("is not a folder").with_prefix(engine::io::path_text(folder)));
  }
  std::vector<fs::path> created;
  const auto undo = [&] {
    std::error_code ignored;
    for (const fs::path& file : created) fs::remove(file, ignored);
    if (made_folder) fs::remove(folder, ignored);
  };
  for (const formats::markdown::PictureFile& picture : made.pictures) {
    const fs::path file = folder / picture.name;
    const bool existed = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
    const ByteView view = picture.bytes ? ByteView(*picture.bytes) : ByteView();
    if (base::Status written = engine::io::write_path(file, view); !written) {
      undo();
      return written;
    }
    if (!existed) created.push_back(file);
  }
  if (base::Status written = engine::io::write_path(path, text_bytes()); !written) {
    undo();
    return written;
  }
  return {};
}

// The Markdown file and its pictures' folder, as a format row saves them: no pages.
base::Result<std::optional<std::uint64_t>> save_markdown(const std::filesystem::path& path, const doc::Document& given) {
  base::Status saved = save_markdown_files(path, given);
  if (!saved) return base::fail(std::move(saved.error()));
  return std::optional<std::uint64_t>();
}

// ---- PDF and the page picture ----

// Every page in order with the default export options.
base::Result<Bytes> write_pdf(const doc::Document& d, std::string_view name) {
  if (base::Status fits = engine::io::check_layout_size(name, d); !fits) return base::fail(std::move(fits.error()));
  return base::to_result(pdf::export_pdf(d, pdf::PdfExportOptions{}, pdf_services()));
}

// The same written into the file piece by piece as pages are finished; answers its pages.
base::Result<std::optional<std::uint64_t>> save_pdf(const std::filesystem::path& path, const doc::Document& d) {
  if (base::Status fits = engine::io::check_layout_size(engine::io::path_text(path), d); !fits) {
    return base::fail(std::move(fits.error()));
  }
  std::uint64_t pages = 0;
  base::Status written = base::write_file_atomic_streamed(path, [&](const base::ContentWriter& writer) -> base::Status {
    const pdf::PdfSink sink{
        [&](std::string_view piece) {
          return writer.write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
        },
        writer.restart, [&](std::size_t count) { pages = count; }};
    return base::to_result(pdf::export_pdf_to(d, pdf::PdfExportOptions{}, pdf_services(), sink));
  });
  if (!written) return base::fail(std::move(written.error()));
  return std::optional<std::uint64_t>(pages);
}

// The first page at 2 pixels per point.
base::Result<Bytes> write_first_page(const doc::Document& d, std::string_view name) {
  if (base::Status fits = engine::io::check_layout_size(name, d); !fits) return base::fail(std::move(fits.error()));
  const std::optional<layout::PageLayout> page = layout::page_once(d, 0);
  if (!page) return base::fail("no page 1");
  const double height = std::min(static_cast<double>(page->height), 1000000.0);
  return render_page_png(d, *page, engine::io::pixel_side(page->width, 2.0), engine::io::pixel_side(height, 2.0),
                         2.0F);
}

// ---- What a file holds, for a name that gives no format ----

// A package's entry read to tell which package it is: a few hundred bytes in practice.
constexpr std::uint64_t kMaxSniffedEntry = 1 << 20;

// The entry's bytes as text when the bytes are a ZIP archive holding it.
std::optional<std::string> zip_entry(ByteView bytes, std::string_view name) {
  if (!text_of(bytes).starts_with(std::string_view("PK\x03\x04", 4))) return std::nullopt;
  base::Result<container::zip::Archive> archive = container::zip::Archive::open(bytes);
  if (!archive) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> entry = archive->read(name, kMaxSniffedEntry);
  if (!entry) return std::nullopt;
  return std::string(entry->begin(), entry->end());
}

// A word-processing package: its content types name a word-processing main part.
bool holds_package(ByteView bytes) {
  const std::optional<std::string> types = zip_entry(bytes, "[Content_Types].xml");
  return types && (types->find("officedocument.wordprocessingml.") != std::string::npos ||
                   types->find("application/vnd.ms-word.") != std::string::npos);
}

// An OpenDocument text: its "mimetype" entry names a text document.
bool holds_opendocument_text(ByteView bytes) {
  const std::optional<std::string> type = zip_entry(bytes, "mimetype");
  return type && base::trim_ascii_space(*type, base::kXmlSpace).starts_with("application/vnd.oasis.opendocument.text");
}

// A compound file: a legacy document, or a package sealed with a password.
bool holds_compound_file(ByteView bytes) {
  static constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  return text_of(bytes).starts_with(kSignature);
}

// RTF opens with "{\rtf" after white space, as its reader requires.
bool holds_rtf(ByteView bytes) {
  return base::trim_ascii_space_start(text_of(bytes), base::kHtmlSpace).starts_with("{\\rtf");
}

// A web page opens with its document type or its html element, after a byte-order mark, white
// space and an XML declaration.
bool holds_web_page(ByteView bytes) {
  std::string_view text = text_of(bytes);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  text = base::trim_ascii_space_start(text, base::kHtmlSpace);
  if (text.starts_with("<?xml")) {
    const std::size_t end = text.find("?>");
    if (end == std::string_view::npos) return false;
    text = base::trim_ascii_space_start(text.substr(end + 2), base::kHtmlSpace);
  }
  for (const std::string_view opening : {std::string_view("<!doctype html"), std::string_view("<html")}) {
    if (!base::ascii_istarts_with(text, opening)) continue;
    const std::string_view rest = text.substr(opening.size());
    if (rest.empty() || rest.front() == '>' || rest.front() == '/' || base::is_html_space(rest.front())) return true;
  }
  return false;
}

using doc::ContentKind;
constexpr doc::ContentKinds with(doc::ContentKinds kinds, std::initializer_list<ContentKind> more) {
  for (const ContentKind kind : more) kinds.add(kind);
  return kinds;
}
// RTF holds all of the document but its drawings and its horizontal rules.
constexpr doc::ContentKinds kRtf{ContentKind::Drawings, ContentKind::Rules};
// What the text formats do not hold: what the interchange model leaves behind (comments,
// headers and footers, text boxes and drawings, the styles and much of the formatting; fields
// become their text and tracked changes are written as accepted); web pages, Markdown and LaTeX
// keep notes but no page layout (so no headers, footers or comments on pages), and LaTeX writes
// pictures as their descriptions.
constexpr doc::ContentKinds kUnpagedInterchange{ContentKind::Comments,       ContentKind::HeadersFooters,
                                                ContentKind::Drawings,       ContentKind::Fields,
                                                ContentKind::TrackedChanges, ContentKind::Formatting,
                                                ContentKind::PageLayouts};
constexpr doc::ContentKinds kLatex = with(kUnpagedInterchange, {ContentKind::Pictures});

}  // namespace

std::vector<FileFormat> file_formats() {
  using formats::Format;
  std::vector<FileFormat> rows = {
      {.extensions = {"pdf"}, .label = "PDF document (*.pdf)", .write = &write_pdf, .save = &save_pdf},
      {.extensions = {"docx", "docm", "dotx", "dotm"},
       .label = "Word document (*.docx)",
       .read = &read_package,
       .read_in_place = &read_package_in_place,
       .write = &write_package,
       .encrypt = &encrypt_package,
       .holds = &holds_package},
      // Not offered on the Export page.
      {.extensions = {"doc", "dot"},
       .label = "",
       .read = &read_legacy,
       .read_in_place = &read_legacy_in_place,
       .holds = &holds_compound_file},
      {.extensions = {"odt"},
       .label = "OpenDocument Text (*.odt)",
       .leaves_out = odt::kWriterLeavesOut,
       .read = &read_opendocument,
       .read_in_place = &read_opendocument_in_place,
       .write = &write_opendocument,
       .holds = &holds_opendocument_text},
      {.extensions = {"rtf"},
       .label = "Rich Text Format (*.rtf)",
       .leaves_out = kRtf,
       .read = &read_rtf_file,
       .read_in_place = &read_rtf_in_place,
       .write = &write_rtf_file,
       .holds = &holds_rtf},
      {.extensions = {"html", "htm", "xhtml"},
       .label = "Web page (*.html)",
       .leaves_out = kUnpagedInterchange,
       .read = &read_web_page,
       .write = &write_web_page,
       .holds = &holds_web_page},
      {.extensions = {"md", "markdown"},
       .label = "Markdown (*.md)",
       .leaves_out = kUnpagedInterchange,
       .read = &read_markdown_file,
       .write = &write_interchange<Format::markdown>,
       .save = &save_markdown},
      {.extensions = {"tex", "ltx", "latex"},
       .label = "LaTeX (*.tex)",
       .leaves_out = kLatex,
       .read = &read_interchange<Format::latex>,
       .write = &write_interchange<Format::latex>},
      engine::io::plain_text_format(),
      engine::io::json_format(),
      {.extensions = {"png"}, .label = "Page image (*.png)", .page_picture = true, .write = &write_first_page},
  };
  return rows;
}

}  // namespace codecs
