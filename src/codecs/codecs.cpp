#include "codecs/codecs.h"

#include <functional>
#include <map>
#include <mutex>
#include <variant>

#include "docbin/read_doc.h"
#include "docx/encryption.h"
#include "docx/package.h"
#include "docx/read.h"
#include "docx/template_check.h"
#include "docx/write.h"
#include "engine/cmd/lookup.h"
#include "engine/io.h"
#include "engine/io_codecs.h"
#include "engine/session_layout.h"
#include "formats/dispatch.h"
#include "formats/html_read.h"
#include "formats/markdown.h"
#include "formats/model.h"
#include "formats/rtf.h"
#include "layout/caret.h"
#include "layout/caret_queries.h"
#include "layout/display_list.h"
#include "layout/document_layout.h"
#include "layout/engine_adapter.h"
#include "layout/page_objects.h"
#include "layout/paint_page.h"
#include "layout/table_queries.h"
#include "layout/result.h"
#include "pdf/export.h"
#include "render/page.h"
#include "render/picture.h"
#include "render/png.h"

namespace codecs {
namespace {

// The layout module's pagination and page painting, which PDF and PNG output and the
// session's layouts need.
struct PageServices {
  std::function<layout::DocumentLayout(const doc::Document&, layout::LayoutCache&, const layout::LayoutOptions&)>
      layout_document;
  std::function<layout::DisplayList(const doc::Document&, const layout::PageLayout&, const layout::PaintOptions&)>
      paint_page;

  bool complete() const { return layout_document && paint_page; }
};

PageServices page_services() {
  PageServices s;
  s.layout_document = [](const doc::Document& d, layout::LayoutCache& cache, const layout::LayoutOptions& options) {
    return layout::layout_document(d, cache, options);
  };
  s.paint_page = layout::paint_page;
  return s;
}

const PageServices& services() {
  static const PageServices s = page_services();
  return s;
}

pdf::PdfServices pdf_services() {
  pdf::PdfServices s;
  s.layout_document = services().layout_document;
  s.paint_page = services().paint_page;
  s.find_bookmark = [](std::span<const pdf::BookmarkEntry> entries, std::string_view name) {
    return engine::cmd::find_bookmark(entries, name);
  };
  return s;
}

engine::io::LayoutSummary summarize(const layout::DocumentLayout& l) {
  engine::io::LayoutSummary out;
  out.ms = l.layout_ms;
  out.pages.reserve(l.pages.size());
  for (const layout::PageLayout& page : l.pages) {
    engine::io::PageInfo info;
    info.width = page.width;
    info.height = page.height;
    for (const layout::PageItem& item : page.body) {
      if (const auto* f = std::get_if<layout::PageItem::LineFragment>(&item.value)) {
        if (f->end_line > f->first_line) info.lines += f->end_line - f->first_line;
      }
    }
    info.header = page.header_story;
    info.footer = page.footer_story;
    info.section = page.section;
    info.first_block = page.first_block;
    info.number = page.number;
    out.pages.push_back(info);
  }
  return out;
}

std::map<doc::StoryRef, std::size_t> lines_per_story(const layout::DocumentLayout& l) {
  std::map<doc::StoryRef, std::size_t> out;
  for (const layout::PageLayout& page : l.pages) {
    for (const layout::PageItem& item : page.body) {
      if (const auto* f = std::get_if<layout::PageItem::LineFragment>(&item.value)) {
        if (f->end_line > f->first_line) out[f->story] += f->end_line - f->first_line;
      }
    }
  }
  return out;
}

void add_page_codecs(engine::io::Codecs& c) {
  c.summarize_layout = summarize;
  c.lines_per_story = lines_per_story;
  c.caret_at = [](const layout::DocumentLayout& l, const doc::Pos& pos) -> std::optional<engine::io::CaretBox> {
    const std::optional<layout::CaretRect> r = l.caret_at(pos, 0);
    if (!r) return std::nullopt;
    return engine::io::CaretBox{static_cast<std::size_t>(r->page), r->x, r->y, r->height, r->width};
  };
  c.caret = layout::caret_queries();
  c.table = layout::table_queries();
  c.find_object = &layout::object_placement;
  c.page_size = &layout::page_size;
  c.page_anchor = &layout::page_anchor;
  c.page_object_frames = &layout::page_object_frames;
  if (services().layout_document) engine::session::install_layout_engine(layout::make_layout_engine());
  if (!services().complete()) return;
  c.export_pdf = [](const doc::Document& d) -> base::Result<engine::io::Bytes> {
    pdf::PdfResult made = pdf::export_pdf(d, pdf::PdfExportOptions{}, pdf_services());
    if (!made) return base::fail(made.error().text());
    return std::move(*made);
  };
  c.stream_pdf = [](const doc::Document& d, const base::ContentWriter& writer) -> base::Status {
    const pdf::PdfSink sink{[&](std::string_view piece) {
                              return writer.write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()),
                                                            piece.size()));
                            },
                            writer.restart};
    pdf::PdfStatus made = pdf::export_pdf_to(d, pdf::PdfExportOptions{}, pdf_services(), sink);
    if (!made) return base::fail(made.error().text());
    return {};
  };
  c.render_page_png = [](const doc::Document& d, const layout::DocumentLayout& l, std::size_t page, std::uint32_t width,
                         std::uint32_t height, float scale) -> base::Result<engine::io::Bytes> {
    if (page >= l.pages.size()) return base::fail("PNG encode: no page " + std::to_string(page + 1));
    const layout::PageLayout& p = l.pages[page];
    const layout::PaintOptions options;
    const layout::DisplayList items = services().paint_page(d, p, options);
    const render::PagePixmap pixmap = render::render_page(d, render::PageContent{items, p.width, p.height}, width,
                                                          height, render::Transform::scale(scale, scale), options);
    std::vector<std::uint8_t> png = render::encode_page_png(pixmap);
    if (png.empty()) return base::fail("PNG encode: the page could not be encoded");
    return png;
  };
}

}  // namespace

engine::io::Codecs make_codecs() {
  engine::io::Codecs c;
  c.read_docx = [](engine::io::ByteView bytes) -> base::Result<doc::Document> {
    docx::DocxResult<doc::Document> read = docx::read_bytes(bytes);
    if (!read) return base::fail(read.error().to_failure());
    return std::move(*read);
  };
  c.write_docx = [](const doc::Document& d, std::string_view extension) -> base::Result<engine::io::Bytes> {
    const std::optional<docx::DocxKind> kind = docx::DocxKind::from_extension(extension);
    if (!kind) return base::fail("not a word-processing package extension: " + std::string(extension));
    docx::DocxResult<std::vector<std::uint8_t>> written = docx::write_docx(d, *kind);
    if (!written) return base::fail(written.error().to_failure());
    return std::move(*written);
  };
  c.is_encrypted_package = [](engine::io::ByteView bytes) { return docx::is_encrypted_package(bytes); };
  c.open_encrypted_docx = [](engine::io::ByteView bytes,
                             std::optional<std::string_view> password) -> base::Result<doc::Document> {
    docx::DocxResult<doc::Document> read = docx::open_encrypted_docx(bytes, password);
    if (!read) return base::fail(read.error().to_failure());
    return std::move(*read);
  };
  c.encrypt_docx = [](engine::io::ByteView package, std::string_view password,
                      std::uint32_t spin_count) -> base::Result<engine::io::Bytes> {
    docx::DocxResult<std::vector<std::uint8_t>> sealed = docx::encrypt_docx(package, password, spin_count);
    if (!sealed) return base::fail(sealed.error().to_failure());
    return std::move(*sealed);
  };
  c.check_password = [](std::string_view password) -> base::Status {
    docx::DocxResult<void> ok = docx::check_password(password);
    if (!ok) return base::fail(ok.error().to_failure());
    return {};
  };
  c.check_template_package = [](engine::io::ByteView bytes) -> base::Result<doc::Document> {
    docx::DocxResult<doc::Document> read = docx::check_template_package(bytes);
    if (!read) return base::fail(read.error().to_failure());
    return std::move(*read);
  };
  c.read_doc = [](engine::io::ByteView bytes) -> base::Result<doc::Document> {
    docbin::DocbinResult<doc::Document> read = docbin::read_doc(bytes);
    if (!read) return base::fail(read.error().text());
    return std::move(*read);
  };
  c.percent_decode = [](std::string_view text) { return formats::model::percent_decode(text); };
  c.import_formats = [](std::string_view extension, engine::io::ByteView bytes) {
    return formats::import_by_extension(extension, bytes);
  };
  c.export_formats = [](std::string_view extension, const doc::Document& d) {
    return formats::export_by_extension(extension, d);
  };
  c.export_markdown_files = [](const doc::Document& d, std::string_view folder) {
    formats::markdown::MarkdownFiles made = formats::markdown::write_markdown_files(d, folder);
    engine::io::MarkdownWithPictures out;
    out.text.assign(made.text.begin(), made.text.end());
    for (formats::markdown::PictureFile& picture : made.pictures) {
      out.pictures.emplace_back(std::move(picture.name), std::move(picture.bytes));
    }
    return out;
  };
  c.decode_html_bytes = [](engine::io::ByteView bytes) { return formats::html::decode_html_bytes(bytes); };
  c.read_html_clipboard = [](std::string_view html) { return formats::html::read_html(html); };
  c.read_rtf_clipboard = [](std::string_view rtf) {
    return formats::rtf::read_rtf(
        std::span(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()));
  };
  c.read_html_file = [](std::string_view html, engine::io::LocalPictures& pictures) -> base::Result<doc::Document> {
    const formats::html::PictureSource source = [&pictures](std::string_view src) { return pictures.load(src); };
    const formats::model::ReadBudget budget;
    doc::Document document = formats::html::read_html_file(html, source);
    if (std::optional<std::string> limit = budget.exceeded()) return base::fail(std::move(*limit));
    return document;
  };
  add_page_codecs(c);
  return c;
}

void install_engine_services() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::io::install_codecs(make_codecs());
  });
}

}  // namespace codecs
