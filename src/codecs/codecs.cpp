#include "codecs/codecs.h"

#include <map>
#include <variant>

#include "base/failure.h"
#include "docbin/read_doc.h"
#include "docx/encryption.h"
#include "docx/package.h"
#include "docx/read.h"
#include "docx/template_check.h"
#include "docx/write.h"
#include "commands/lookup.h"
#include "engine/io.h"
#include "engine/io_codecs.h"
#include "formats/dispatch.h"
#include "formats/html_read.h"
#include "formats/markdown.h"
#include "formats/model.h"
#include "formats/rtf.h"
#include "layout/display_list.h"
#include "layout/document_layout.h"
#include "layout/engine_adapter.h"
#include "layout/paint/page.h"
#include "layout/query/caret.h"
#include "layout/query/caret_queries.h"
#include "layout/query/page_objects.h"
#include "layout/result.h"
#include "layout/tables/queries.h"
#include "pdf/export.h"
#include "render/page.h"
#include "render/picture.h"
#include "render/png.h"

namespace codecs {
namespace {

using engine::io::Bytes;
using engine::io::ByteView;

// A module's function whose result differs from the table's slot only in its error type.
template <auto F, class... A>
auto with_failure(A... args) {
  return base::to_result(F(args...));
}

// ---- Word-processing packages and legacy documents ----

base::Result<Bytes> write_docx(const doc::Document& d, std::string_view extension) {
  const std::optional<docx::DocxKind> kind = docx::DocxKind::from_extension(extension);
  if (!kind) return base::fail("not a word-processing package extension: " + std::string(extension));
  return base::to_result(docx::write_docx(d, *kind));
}

base::Result<doc::Document> read_doc(ByteView bytes) { return base::to_result(docbin::read_doc(bytes)); }

// ---- Interchange formats ----

engine::io::MarkdownWithPictures export_markdown_files(const doc::Document& d, std::string_view folder) {
  formats::markdown::MarkdownFiles made = formats::markdown::write_markdown_files(d, folder);
  engine::io::MarkdownWithPictures out;
  out.text.assign(made.text.begin(), made.text.end());
  for (formats::markdown::PictureFile& picture : made.pictures) {
    out.pictures.emplace_back(std::move(picture.name), std::move(picture.bytes));
  }
  return out;
}

base::Result<doc::Document> read_rtf_clipboard(std::string_view rtf) {
  return formats::rtf::read_rtf(std::span(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()));
}

base::Result<doc::Document> read_html_file(std::string_view html, engine::io::LocalPictures& pictures) {
  const formats::html::PictureSource source = [&pictures](std::string_view src) { return pictures.load(src); };
  const formats::model::ReadBudget budget;
  doc::Document document = formats::html::read_html_file(html, source);
  if (std::optional<std::string> limit = budget.exceeded()) return base::fail(std::move(*limit));
  return document;
}

// ---- PDF and pages ----

layout::DocumentLayout layout_document(const doc::Document& d, layout::LayoutCache& cache,
                                       const layout::LayoutOptions& options) {
  return layout::layout_document(d, cache, options);
}

layout::DocumentLayout layout_positions(const doc::Document& d, const layout::LayoutOptions& options,
                                        const std::function<bool(const layout::ParagraphRef&)>& keep) {
  layout::LayoutCache cache;
  return layout::layout_positions(d, cache, options, layout::model_json_writers(), keep);
}

bool layout_in_windows(const doc::Document& d, const layout::LayoutOptions& options, std::size_t window,
                       const layout::PageWindowTaker& take) {
  layout::LayoutCache cache;
  return layout::layout_in_windows(d, cache, options, layout::model_json_writers(), window, take);
}

// The layout module's pagination and page painting, and the commands' bookmark lookup, as
// PDF output takes them.
pdf::PdfServices pdf_services() {
  pdf::PdfServices s;
  s.layout_document = &layout_document;
  s.layout_positions = &layout_positions;
  s.layout_in_windows = &layout_in_windows;
  s.worth_windows = &layout::worth_windows;
  s.paint_page = &layout::paint_page;
  s.find_bookmark = &engine::cmd::find_bookmark;
  return s;
}

base::Result<Bytes> export_pdf(const doc::Document& d) {
  return base::to_result(pdf::export_pdf(d, pdf::PdfExportOptions{}, pdf_services()));
}

base::Status stream_pdf(const doc::Document& d, const base::ContentWriter& writer) {
  const pdf::PdfSink sink{[&](std::string_view piece) {
                            return writer.write(
                                std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
                          },
                          writer.restart};
  return base::to_result(pdf::export_pdf_to(d, pdf::PdfExportOptions{}, pdf_services(), sink));
}

base::Result<Bytes> render_page_png(const doc::Document& d, const layout::DocumentLayout& l, std::size_t page,
                                    std::uint32_t width, std::uint32_t height, float scale) {
  if (page >= l.pages.size()) return base::fail("PNG encode: no page " + std::to_string(page + 1));
  const layout::PageLayout& p = l.pages[page];
  const layout::PaintOptions options;
  const layout::DisplayList items = layout::paint_page(d, p, options);
  const render::PagePixmap pixmap = render::render_page(d, render::PageContent{items, p.width, p.height}, width,
                                                        height, render::Transform::scale(scale, scale), options);
  std::vector<std::uint8_t> png = render::encode_page_png(pixmap);
  if (png.empty()) return base::fail("PNG encode: the page could not be encoded");
  return png;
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

std::optional<engine::io::CaretBox> caret_at(const layout::DocumentLayout& l, const doc::Pos& pos) {
  const std::optional<layout::CaretRect> r = l.caret_at(pos, 0);
  if (!r) return std::nullopt;
  return engine::io::CaretBox{static_cast<std::size_t>(r->page), r->x, r->y, r->height, r->width};
}

}  // namespace

engine::io::Codecs make_codecs() {
  engine::io::Codecs c;
  c.is_encrypted_package = &docx::is_encrypted_package;
  c.open_encrypted_docx = &with_failure<docx::open_encrypted_docx, ByteView, std::optional<std::string_view>>;
  c.read_docx = &with_failure<docx::read_bytes, ByteView>;
  c.write_docx = &write_docx;
  c.encrypt_docx = &with_failure<docx::encrypt_docx, ByteView, std::string_view, std::uint32_t>;
  c.check_password = &with_failure<docx::check_password, std::string_view>;
  c.check_template_package = &with_failure<docx::check_template_package, ByteView>;
  c.read_doc = &read_doc;

  c.import_formats = &formats::import_by_extension;
  c.export_formats = &formats::export_by_extension;
  c.export_markdown_files = &export_markdown_files;
  c.decode_html_bytes = &formats::html::decode_html_bytes;
  c.read_html_file = &read_html_file;
  c.read_html_clipboard = &formats::html::read_html;
  c.read_rtf_clipboard = &read_rtf_clipboard;
  c.percent_decode = &formats::model::percent_decode;

  c.export_pdf = &export_pdf;
  c.stream_pdf = &stream_pdf;
  c.summarize_layout = &summarize;
  c.lines_per_story = &lines_per_story;
  c.caret_at = &caret_at;
  c.caret = layout::caret_queries();
  c.table = layout::table_queries();
  c.find_object = &layout::object_placement;
  c.page_object_frames = &layout::page_object_frames;
  c.page_size = &layout::page_size;
  c.page_anchor = &layout::page_anchor;
  c.render_page_png = &render_page_png;
  return c;
}

}  // namespace codecs
