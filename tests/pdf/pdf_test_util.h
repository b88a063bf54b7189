// Helpers of the PDF tests: a real font face, shaped glyph runs, a hand-made layout whose
// page painter hands back display lists the test chose, and checks of written files with
// the PDF tools (qpdf, pdftotext), which must be installed.
#pragma once

#include <gtest/gtest.h>
#include <hb.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/spdlog.h"
#include "doc/document.h"
#include "fonts/face.h"
#include "fonts/fontdb.h"
#include "layout/display_list.h"
#include "layout/result.h"
#include "pdf/export.h"
#include "pdf/log.h"

namespace pdf_test {

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

inline std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A lasting face made from a font file (a new face id each call).
inline const fonts::fontdb::Face* load_face(const std::string& path, std::string family, std::string style) {
  std::vector<std::uint8_t> bytes = read_file(path);
  EXPECT_FALSE(bytes.empty()) << path;
  auto face = fonts::fontdb::Face::parse(fonts::fontdb::FontData::owned(std::move(bytes)), 0, std::move(family),
                                         std::move(style), std::nullopt, {});
  EXPECT_NE(face, nullptr) << path;
  return face ? fonts::fontdb::shared_face(face) : nullptr;
}

// The font with one table renamed, the table directory kept sorted: "glyf" renamed to
// "CFF2" gives a font the generator accepts but cannot embed; to "zzzz" one it refuses.
inline const fonts::fontdb::Face* renamed_table_face(const std::string& path, std::string_view from,
                                                     std::string_view to, std::string family) {
  std::vector<std::uint8_t> bytes = read_file(path);
  const std::size_t tables = (std::size_t{bytes[4]} << 8) | bytes[5];
  std::vector<std::array<std::uint8_t, 16>> records(tables);
  for (std::size_t i = 0; i < tables; ++i) {
    std::copy_n(bytes.begin() + 12 + 16 * i, 16, records[i].begin());
    if (std::equal(from.begin(), from.end(), records[i].begin())) std::copy(to.begin(), to.end(), records[i].begin());
  }
  std::sort(records.begin(), records.end());
  for (std::size_t i = 0; i < tables; ++i) std::copy(records[i].begin(), records[i].end(), bytes.begin() + 12 + 16 * i);
  auto face = fonts::fontdb::Face::parse(fonts::fontdb::FontData::owned(std::move(bytes)), 0, std::move(family),
                                         "Broken", std::nullopt, {});
  EXPECT_NE(face, nullptr);
  return face ? fonts::fontdb::shared_face(face) : nullptr;
}

inline const fonts::fontdb::Face* dejavu() {
  static const fonts::fontdb::Face* face = load_face(kDejaVuSans, "DejaVu Sans", "Book");
  return face;
}

// The text shaped in the face at the size from the baseline origin (x, y), with one cluster
// per glyph when `clusters` is set.
inline layout::DisplayItem::GlyphRun shaped_run(const fonts::fontdb::Face* face, std::string_view text, float size,
                                                float x, float y, bool clusters = true) {
  layout::DisplayItem::GlyphRun run;
  run.face = face;
  run.size = size;
  run.text = std::string(text);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(face->shaper_font(), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  const double scale = size / face->units_per_em;
  double pen = x;
  for (unsigned i = 0; i < count; ++i) {
    run.glyphs.push_back({info[i].codepoint, static_cast<float>(pen + pos[i].x_offset * scale),
                          static_cast<float>(y - pos[i].y_offset * scale)});
    pen += pos[i].x_advance * scale;
    if (clusters) {
      const std::uint64_t end = i + 1 < count ? info[i + 1].cluster : text.size();
      run.sources.emplace_back(info[i].cluster, end);
    }
  }
  hb_buffer_destroy(buffer);
  return run;
}

// ---- A hand-made layout ----
//
// Each page item carries the index of its display list in a field that export never reads
// (a fragment's end line, the x of the other items' rectangles), so the test painter can
// hand back the list the test chose for it.
class TestLayout {
 public:
  layout::DocumentLayout layout;
  std::vector<layout::DisplayList> lists;

  std::size_t add_page(float width = 612, float height = 792) {
    layout::PageLayout page;
    page.width = width;
    page.height = height;
    page.text_area = {72, 72, width - 144, height - 144};
    page.number = static_cast<std::uint32_t>(layout.pages.size() + 1);
    layout.pages.push_back(std::move(page));
    return layout.pages.size() - 1;
  }

  // A body line fragment of a paragraph; entered in the fragment index.
  void add_fragment(std::size_t page, doc::StoryRef story, doc::Path path, float x, float y, layout::DisplayList items,
                    std::size_t first_line = 0, layout::SharedParagraphLayout paragraph = nullptr) {
    layout::PageItem::LineFragment f;
    f.story = story;
    f.path = path;
    f.x = x;
    f.y = y;
    f.first_line = first_line;
    f.end_line = store(std::move(items));
    f.paragraph = std::move(paragraph);
    auto& body = layout.pages[page].body;
    if (story.is_body()) layout.fragments[layout::ParagraphRef{story, path}].emplace_back(page, body.size());
    body.push_back(std::move(f));
  }

  void add_header_fragment(std::size_t page, std::uint32_t part, doc::Path path, layout::DisplayList items) {
    layout::PageItem::LineFragment f;
    f.story = doc::StoryRef::of_part(part);
    f.path = std::move(path);
    f.end_line = store(std::move(items));
    layout.pages[page].header.push_back(std::move(f));
  }

  void add_picture(std::size_t page, doc::Path path, std::size_t offset, layout::DisplayList items) {
    layout::PageItem::Picture p;
    p.path = std::move(path);
    p.object_offset = offset;
    p.rect.x = static_cast<float>(store(std::move(items)));
    layout.pages[page].body.push_back(std::move(p));
  }

  void add_graphic(std::size_t page, doc::Path path, std::size_t offset, doc::GraphicKind kind,
                   layout::DisplayList items) {
    layout::PageItem::Graphic g;
    g.path = std::move(path);
    g.object_offset = offset;
    auto graphic = std::make_shared<doc::Graphic>();
    graphic->kind = kind;
    g.graphic = graphic;
    g.rect.x = static_cast<float>(store(std::move(items)));
    layout.pages[page].body.push_back(std::move(g));
  }

  void add_other(std::size_t page, layout::DisplayList items) {
    layout::PageItem::Fill fill;
    fill.rect.x = static_cast<float>(store(std::move(items)));
    layout.pages[page].body.push_back(std::move(fill));
  }

  // Services: this layout's painter and a bookmark lookup.
  pdf::PdfServices services() const {
    pdf::PdfServices s;
    s.paint_page = [this](const doc::Document&, const layout::PageLayout& page, const layout::PaintOptions&) {
      EXPECT_EQ(page.body.size(), 1u);
      EXPECT_TRUE(page.header.empty());
      EXPECT_TRUE(page.footer.empty());
      if (page.body.size() != 1) return layout::DisplayList{};
      const std::size_t index = key(page.body.front());
      return index < lists.size() ? lists[index] : layout::DisplayList{};
    };
    // The command runtime's lookup: the first entry with exactly that name.
    s.find_bookmark = [](std::span<const pdf::BookmarkEntry> entries,
                         std::string_view name) -> const pdf::BookmarkEntry* {
      for (const auto& entry : entries) {
        if (entry.first == name) return &entry;
      }
      return nullptr;
    };
    s.layout_document = [this](const doc::Document&, layout::LayoutCache&, const layout::LayoutOptions&) {
      return layout;
    };
    return s;
  }

 private:
  std::size_t store(layout::DisplayList items) {
    lists.push_back(std::move(items));
    return lists.size() - 1;
  }
  static std::size_t key(const layout::PageItem& item) {
    return std::visit(
        [](const auto& v) -> std::size_t {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, layout::PageItem::LineFragment>) {
            return v.end_line;
          } else if constexpr (std::is_same_v<T, layout::PageItem::Rule>) {
            return static_cast<std::size_t>(v.x0);
          } else if constexpr (requires { v.rect; }) {
            return static_cast<std::size_t>(v.rect.x);
          } else {
            return SIZE_MAX;
          }
        },
        item.value);
  }
};

// ---- Files and the PDF tools ----

struct Command {
  int status = -1;
  std::string output;
};

inline Command run(const std::string& command) {
  Command r;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A PDF written to a temporary file for the tools; removed with the object.
class PdfFile {
 public:
  explicit PdfFile(const std::vector<std::uint8_t>& bytes) {
    static int counter = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("pdf_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".pdf"))
                .string();
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string path_;

 public:
  ~PdfFile() { std::filesystem::remove(path_); }
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  const std::string& path() const { return path_; }

  // qpdf's check passes without warnings.
  void expect_valid() const {
    const Command r = run("qpdf --check '" + path_ + "'");
    ASSERT_NE(r.status, -1) << "qpdf could not be run";
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("No syntax or stream encoding errors found"), std::string::npos) << r.output;
  }
  // The text of the pages (first to last, 1-based; all when 0).
  std::string text(int first = 0, int last = 0) const {
    std::string range;
    if (first > 0) range = " -f " + std::to_string(first) + " -l " + std::to_string(last);
    const Command r = run("pdftotext -q" + range + " '" + path_ + "' -");
    EXPECT_EQ(r.status, 0) << "pdftotext failed: " << r.output;
    return r.output;
  }
  // The words pdftotext finds with their boxes (page points, y downward).
  struct Word {
    std::string text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  std::vector<Word> words() const {
    const Command r = run("pdftotext -q -bbox '" + path_ + "' -");
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<Word> out;
    for (std::size_t at = r.output.find("<word "); at != std::string::npos; at = r.output.find("<word ", at + 1)) {
      Word w;
      auto attr = [&](const char* name) {
        const std::size_t p = r.output.find(name, at);
        return std::atof(r.output.c_str() + p + std::strlen(name) + 2);
      };
      w.x0 = attr("xMin");
      w.y0 = attr("yMin");
      w.x1 = attr("xMax");
      w.y1 = attr("yMax");
      const std::size_t open = r.output.find('>', at) + 1;
      w.text = r.output.substr(open, r.output.find("</word>", open) - open);
      out.push_back(std::move(w));
    }
    return out;
  }
  int pages() const {
    const Command r = run("qpdf --show-npages '" + path_ + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    return std::atoi(r.output.c_str());
  }
  // The whole file with every stream uncompressed and no object streams, for searching.
  std::string expanded() const {
    const std::string out = path_ + ".qdf";
    const Command r = run("qpdf --qdf --object-streams=disable '" + path_ + "' '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream in(out, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(out);
    return text;
  }
};

inline std::size_t count(std::string_view haystack, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// Collects the warnings of the export's log target while it lives.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000)) {
    sink_->set_pattern("%v");
    pdf::log::logger()->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto& sinks = pdf::log::logger()->sinks();
    std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(sink_));
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out = sink_->last_formatted();
    for (std::string& line : out) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    }
    return out;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Options for tests that read the file's content: nothing compressed, untagged unless asked.
inline pdf::PdfExportOptions raw_options(bool tagged = false) {
  pdf::PdfExportOptions o;
  o.compress = false;
  o.tagged = tagged;
  return o;
}

// One page holding one body item with the display list, written with the options.
inline pdf::PdfResult export_items(const doc::Document& document, layout::DisplayList items,
                                   const pdf::PdfExportOptions& options, float width = 612, float height = 792) {
  TestLayout t;
  t.add_page(width, height);
  t.add_other(0, std::move(items));
  return pdf::build_pdf_for_pages(document, t.layout, options, t.services());
}

inline std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The content stream of the only page of an uncompressed file: between "stream" and
// "endstream" of the object that starts with the page's flip.
inline std::string page_content(const std::vector<std::uint8_t>& bytes) {
  const std::string text = as_text(bytes);
  const std::size_t start = text.find("stream\n1 0 0 -1 0 ");
  if (start == std::string::npos) return {};
  const std::size_t end = text.find("\nendstream", start);
  return text.substr(start + 7, end - start - 7);
}

}  // namespace pdf_test
