#include "pdf/gen/document.h"

#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cmath>

#include "base/utf8.h"

namespace pdf::gen {
namespace {

// The items with ", " between them, as the one-line metadata fields list them.
std::string comma_joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out;
}

void put_date(std::string& out, const DateTime& d, bool xmp) {
  auto two = [&](int v) {
    v = std::clamp(v, 0, 99);
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
  };
  const int year = std::clamp(d.year, 0, 9999);
  out += static_cast<char>('0' + year / 1000);
  out += static_cast<char>('0' + year / 100 % 10);
  out += static_cast<char>('0' + year / 10 % 10);
  out += static_cast<char>('0' + year % 10);
  if (xmp) out += '-';
  two(d.month);
  if (xmp) out += '-';
  two(d.day);
  if (xmp) out += 'T';
  two(d.hour);
  if (xmp) out += ':';
  two(d.minute);
  if (xmp) out += ':';
  two(d.second);
  out += xmp ? "+00:00" : "+00'00'";
}

// Text for an XML element: valid UTF-8, markup characters escaped, characters XML does not
// allow left out.
void put_xml_text(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    const char32_t c = d.scalar;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if ((c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF) break;
        base::utf8::append(out, c);
    }
    i += d.length;
  }
}

// A URI as 7-bit ASCII: bytes outside printable ASCII and spaces percent-encoded.
std::string ascii_uri(std::string_view uri) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(uri.size());
  for (unsigned char c : uri) {
    if (c <= 0x20 || c >= 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool finite_rect(const Annotation& a) {
  return std::isfinite(a.x0) && std::isfinite(a.y0) && std::isfinite(a.x1) && std::isfinite(a.y1);
}

// The start of frame marker of a JPEG stream: (width, height, components); none when it
// cannot be found or the coding cannot be shown by a PDF reader.
struct JpegInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int components = 0;
};
std::optional<JpegInfo> read_jpeg_info(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame before the scan
    const std::size_t len = (std::size_t{b[i + 2]} << 8) | b[i + 3];
    if (len < 2 || i + 2 + len > b.size()) return std::nullopt;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (marker > 0xC2 || len < 8) return std::nullopt;  // lossless, hierarchical or arithmetic
      const std::uint8_t* p = b.data() + i + 4;
      if (p[0] != 8) return std::nullopt;
      JpegInfo info;
      info.height = (std::uint32_t{p[1]} << 8) | p[2];
      info.width = (std::uint32_t{p[3]} << 8) | p[4];
      info.components = p[5];
      if (info.width == 0 || info.height == 0 || (info.components != 1 && info.components != 3)) return std::nullopt;
      return info;
    }
    i += 2 + len;
  }
  return std::nullopt;
}

// The entries that open an image's dictionary: its type and size.
std::string image_entries(std::uint32_t width, std::uint32_t height) {
  std::string d = " /Type /XObject /Subtype /Image /Width ";
  put_int(d, width);
  d += " /Height ";
  put_int(d, height);
  return d;
}

}  // namespace

PdfDocument::PdfDocument(Settings settings, ByteSink sink) : settings_(settings), out_(std::move(sink)) {
  pages_root_ = out_.alloc();
  resources_ = out_.alloc();
}

PdfDocument::~PdfDocument() = default;

Ref PdfDocument::page_ref(std::size_t index) {
  while (page_refs_.size() <= index) page_refs_.push_back(Ref{});
  if (!page_refs_[index].valid()) page_refs_[index] = out_.alloc();
  return page_refs_[index];
}

std::optional<FontId> PdfDocument::add_font(const FontSource& source) {
  std::unique_ptr<EmbeddedFont> font = EmbeddedFont::open(source);
  if (!font) return std::nullopt;
  fonts_.push_back(FontEntry{std::move(font), out_.alloc()});
  return static_cast<FontId>(fonts_.size() - 1);
}

std::optional<ImageId> PdfDocument::add_image_rgba(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba) {
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (width == 0 || height == 0 || rgba.size() != pixels * 4) return std::nullopt;
  std::string rgb(pixels * 3, '\0');
  std::string alpha;
  bool opaque = true;
  for (std::uint64_t i = 0; i < pixels; ++i) {
    rgb[3 * i] = static_cast<char>(rgba[4 * i]);
    rgb[3 * i + 1] = static_cast<char>(rgba[4 * i + 1]);
    rgb[3 * i + 2] = static_cast<char>(rgba[4 * i + 2]);
    opaque = opaque && rgba[4 * i + 3] == 255;
  }
  std::string d = image_entries(width, height);
  d += " /BitsPerComponent 8";
  const std::string size_entries = d;
  if (!opaque) {
    alpha.resize(pixels);
    for (std::uint64_t i = 0; i < pixels; ++i) alpha[i] = static_cast<char>(rgba[4 * i + 3]);
    const Ref mask = out_.alloc();
    out_.write_stream(mask, size_entries + " /ColorSpace /DeviceGray", alpha, true);
    d += " /SMask ";
    put_ref(d, mask);
  }
  d += " /ColorSpace /DeviceRGB";
  const Ref ref = out_.alloc();
  out_.write_stream(ref, d, rgb, true);
  images_.push_back(ref);
  return static_cast<ImageId>(images_.size() - 1);
}

std::optional<ImageId> PdfDocument::add_image_jpeg(std::span<const std::uint8_t> jpeg, bool interpolate) {
  const std::optional<JpegInfo> info = read_jpeg_info(jpeg);
  if (!info) return std::nullopt;
  std::string d = image_entries(info->width, info->height);
  d += " /BitsPerComponent 8 /ColorSpace ";
  d += info->components == 1 ? "/DeviceGray" : "/DeviceRGB";
  if (interpolate) d += " /Interpolate true";
  d += " /Filter /DCTDecode";
  const Ref ref = out_.alloc();
  out_.write_encoded_stream(ref, d, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
  images_.push_back(ref);
  return static_cast<ImageId>(images_.size() - 1);
}

namespace {

// The dictionary entries that tell a reader how to undo the PNG filters of the rows.
std::string png_predictor(int colors, int bits, std::uint32_t width) {
  std::string d = " /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors ";
  put_int(d, colors);
  d += " /BitsPerComponent ";
  put_int(d, bits);
  d += " /Columns ";
  put_int(d, width);
  d += " >>";
  return d;
}

}  // namespace

std::optional<ImageId> PdfDocument::add_image_png_rows(std::uint32_t width, std::uint32_t height, int colors,
                                                       int bits, std::span<const std::uint8_t> palette,
                                                       std::span<const std::span<const std::uint8_t>> zlib_rows,
                                                       std::span<const std::uint8_t> alpha_rows) {
  const bool indexed = !palette.empty();
  if (width == 0 || height == 0 || (colors != 1 && colors != 3) || (indexed && colors != 1) ||
      (bits != 1 && bits != 2 && bits != 4 && bits != 8) || palette.size() % 3 != 0 || palette.size() > 768 ||
      (!alpha_rows.empty() && (indexed || bits != 8))) {
    return std::nullopt;
  }
  std::string d = image_entries(width, height);
  d += " /BitsPerComponent ";
  put_int(d, bits);
  if (!alpha_rows.empty()) {
    const Ref mask = out_.alloc();
    const std::span<const std::uint8_t> pieces[] = {alpha_rows};
    out_.write_encoded_stream(mask, d + " /ColorSpace /DeviceGray" + png_predictor(1, 8, width), pieces);
    d += " /SMask ";
    put_ref(d, mask);
  }
  d += " /ColorSpace ";
  if (indexed) {
    d += "[/Indexed /DeviceRGB ";
    put_int(d, static_cast<std::int64_t>(palette.size() / 3) - 1);
    d += " <";
    put_hex(d, std::string_view(reinterpret_cast<const char*>(palette.data()), palette.size()));
    d += ">]";
  } else {
    d += colors == 1 ? "/DeviceGray" : "/DeviceRGB";
  }
  d += png_predictor(colors, bits, width);
  const Ref ref = out_.alloc();
  out_.write_encoded_stream(ref, d, zlib_rows);
  images_.push_back(ref);
  return static_cast<ImageId>(images_.size() - 1);
}

std::uint32_t PdfDocument::gstate(int fill_alpha, int stroke_alpha) {
  const std::pair<int, int> key{fill_alpha, stroke_alpha};
  const auto found = gstate_index_.find(key);
  if (found != gstate_index_.end()) return found->second;
  const auto index = static_cast<std::uint32_t>(gstates_.size());
  gstates_.push_back(key);
  gstate_index_.emplace(key, index);
  return index;
}

std::uint32_t PdfDocument::add_group(const std::string& ops, const double bbox[4]) {
  std::string d = " /Type /XObject /Subtype /Form /BBox [";
  for (int i = 0; i < 4; ++i) {
    d += ' ';
    put_real(d, bbox[i], 3);
  }
  d += " ] /Group << /S /Transparency >> /Resources ";
  put_ref(d, resources_);
  const Ref ref = out_.alloc();
  out_.write_stream(ref, d, ops, settings_.compress);
  groups_.push_back(ref);
  return static_cast<std::uint32_t>(groups_.size() - 1);
}

Surface& PdfDocument::start_page(float width, float height) {
  if (surface_) finish_page({});
  surface_.reset(new Surface(*this, width, height));
  return *surface_;
}

void PdfDocument::finish_page(std::vector<Annotation> annotations) {
  if (!surface_) return;
  Surface& s = *surface_;
  while (s.open_marks_ > 0) s.end_mark();
  while (!s.pushes_.empty()) s.pop();
  PageRecord page;
  page.width = s.width_;
  page.height = s.height_;
  page.page = page_ref(pages_.size());
  page.contents = out_.alloc();
  page.annotations = std::move(annotations);
  out_.queue_stream(page.contents, "", std::move(s.layers_.front().ops), settings_.compress);
  marks_per_page_.push_back(s.next_mcid_);
  pages_.push_back(std::move(page));
  surface_.reset();
}

void PdfDocument::put_destination(std::string& out, const Destination& dest) {
  const float height = dest.page < pages_.size() ? pages_[dest.page].height : 0.0f;
  out += '[';
  put_ref(out, page_ref(dest.page));
  out += " /XYZ ";
  put_real(out, dest.x, 3);
  out += ' ';
  put_real(out, static_cast<double>(height) - dest.y, 3);
  out += " null]";
}

Ref PdfDocument::write_outline_level(const std::vector<OutlineNode>& nodes, Ref parent, int& count) {
  std::vector<Ref> refs(nodes.size());
  for (Ref& r : refs) r = out_.alloc();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const OutlineNode& node = nodes[i];
    int descendants = 0;
    const Ref first_child = node.children.empty() ? Ref{} : write_outline_level(node.children, refs[i], descendants);
    std::string d = "<< /Title ";
    put_text_string(d, node.title);
    d += " /Parent ";
    put_ref(d, parent);
    if (i > 0) {
      d += " /Prev ";
      put_ref(d, refs[i - 1]);
    }
    if (i + 1 < nodes.size()) {
      d += " /Next ";
      put_ref(d, refs[i + 1]);
    }
    if (first_child.valid()) {
      d += " /First ";
      put_ref(d, first_child);
      d += " /Last ";
      put_ref(d, Ref{first_child.num + static_cast<std::uint32_t>(node.children.size()) - 1});
      d += " /Count ";
      put_int(d, descendants);
    }
    d += " /Dest ";
    put_destination(d, node.dest);
    d += " >>";
    out_.write_object(refs[i], d);
    count += 1 + descendants;
  }
  return refs.empty() ? Ref{} : refs.front();
}

void PdfDocument::write_outline(Ref outlines) {
  int count = 0;
  const Ref first = write_outline_level(outline_, outlines, count);
  std::string d = "<< /Type /Outlines /First ";
  put_ref(d, first);
  d += " /Last ";
  put_ref(d, Ref{first.num + static_cast<std::uint32_t>(outline_.size()) - 1});
  d += " /Count ";
  put_int(d, count);
  d += " >>";
  out_.write_object(outlines, d);
}

Ref PdfDocument::write_structure() {
  // The root holds one Document element, which holds the elements and the tree's language.
  const Ref root = out_.alloc();
  const Ref parent_tree = out_.alloc();
  const Ref document = out_.alloc();
  std::vector<std::vector<Ref>> owners(pages_.size());
  for (std::size_t p = 0; p < pages_.size(); ++p) owners[p].assign(marks_per_page_[p], Ref{});

  std::string kids = "[";
  if (structure_) {
    for (const StructElement& el : structure_->elements) {
      const Ref ref = out_.alloc();
      kids += ' ';
      put_ref(kids, ref);
      std::string d = "<< /Type /StructElem /S ";
      put_name(d, el.role);
      d += " /P ";
      put_ref(d, document);
      if (el.title) {
        d += " /T ";
        put_text_string(d, *el.title);
      }
      if (el.alt) {
        d += " /Alt ";
        put_text_string(d, *el.alt);
      }
      d += " /K [";
      for (const ContentRef& c : el.children) {
        if (c.page >= pages_.size() || c.mcid >= owners[c.page].size()) continue;
        owners[c.page][c.mcid] = ref;
        d += " << /Type /MCR /Pg ";
        put_ref(d, pages_[c.page].page);
        d += " /MCID ";
        put_int(d, c.mcid);
        d += " >>";
      }
      d += " ] >>";
      out_.write_object(ref, d);
    }
  }
  kids += " ]";

  std::string d = "<< /Type /StructElem /S /Document /P ";
  put_ref(d, root);
  if (structure_ && structure_->language) {
    d += " /Lang ";
    put_text_string(d, *structure_->language);
  }
  d += " /K ";
  d += kids;
  d += " >>";
  out_.write_object(document, d);

  std::string nums = "<< /Nums [";
  for (std::size_t p = 0; p < owners.size(); ++p) {
    nums += ' ';
    put_int(nums, static_cast<std::int64_t>(p));
    nums += " [";
    for (const Ref& r : owners[p]) {
      if (r.valid()) {
        nums += ' ';
        put_ref(nums, r);
      } else {
        nums += " null";
      }
    }
    nums += " ]";
  }
  nums += " ] >>";
  out_.write_object(parent_tree, nums);

  d = "<< /Type /StructTreeRoot /K [";
  put_ref(d, document);
  d += "] /ParentTree ";
  put_ref(d, parent_tree);
  d += " /ParentTreeNextKey ";
  put_int(d, static_cast<std::int64_t>(pages_.size()));
  d += " >>";
  out_.write_object(root, d);
  return root;
}

Ref PdfDocument::write_metadata_stream() {
  const Metadata& m = metadata_;
  std::string x =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
      "<dc:format>application/pdf</dc:format>\n";
  auto alt = [&](const char* tag, const std::string& text) {
    x += "<";
    x += tag;
    x += "><rdf:Alt><rdf:li xml:lang=\"x-default\">";
    put_xml_text(x, text);
    x += "</rdf:li></rdf:Alt></";
    x += tag;
    x += ">\n";
  };
  auto list = [&](const char* tag, const char* kind, const std::vector<std::string>& items) {
    x += "<";
    x += tag;
    x += "><rdf:";
    x += kind;
    x += '>';
    for (const std::string& item : items) {
      x += "<rdf:li>";
      put_xml_text(x, item);
      x += "</rdf:li>";
    }
    x += "</rdf:";
    x += kind;
    x += "></";
    x += tag;
    x += ">\n";
  };
  if (m.title) alt("dc:title", *m.title);
  if (!m.authors.empty()) list("dc:creator", "Seq", m.authors);
  if (m.subject) alt("dc:description", *m.subject);
  if (!m.keywords.empty()) {
    list("dc:subject", "Bag", m.keywords);
    x += "<pdf:Keywords>";
    put_xml_text(x, comma_joined(m.keywords));
    x += "</pdf:Keywords>\n";
  }
  if (m.language) list("dc:language", "Bag", {*m.language});
  x += "<pdf:Producer>";
  put_xml_text(x, m.producer);
  x += "</pdf:Producer>\n<xmp:CreatorTool>";
  put_xml_text(x, m.creator);
  x += "</xmp:CreatorTool>\n";
  if (m.creation_date) {
    x += "<xmp:CreateDate>";
    put_date(x, *m.creation_date, true);
    x += "</xmp:CreateDate>\n";
  }
  x += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  const Ref ref = out_.alloc();
  out_.write_stream(ref, " /Type /Metadata /Subtype /XML", x, false);
  return ref;
}

Ref PdfDocument::write_info() {
  const Metadata& m = metadata_;
  std::string d = "<< /Creator ";
  put_text_string(d, m.creator);
  d += " /Producer ";
  put_text_string(d, m.producer);
  if (m.title) {
    d += " /Title ";
    put_text_string(d, *m.title);
  }
  if (!m.authors.empty()) {
    d += " /Author ";
    put_text_string(d, comma_joined(m.authors));
  }
  if (m.subject) {
    d += " /Subject ";
    put_text_string(d, *m.subject);
  }
  if (!m.keywords.empty()) {
    d += " /Keywords ";
    put_text_string(d, comma_joined(m.keywords));
  }
  if (m.creation_date) {
    std::string date = "D:";
    put_date(date, *m.creation_date, false);
    d += " /CreationDate ";
    put_byte_string(d, date);
  }
  d += " >>";
  const Ref ref = out_.alloc();
  out_.write_object(ref, d);
  return ref;
}

std::expected<std::vector<std::uint8_t>, FinishError> PdfDocument::finish() {
  if (surface_) finish_page({});
  out_.flush();

  // The fonts are subset on the workers, then written in order.
  tbb::parallel_for(std::size_t{0}, fonts_.size(), [&](std::size_t i) { fonts_[i].font->subset(); });
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    auto written = fonts_[i].font->write(out_, fonts_[i].ref, settings_.compress);
    if (!written) return std::unexpected(FinishError{static_cast<FontId>(i), std::move(written.error())});
  }

  // One resource dictionary serves every page and group.
  std::string d = "<<";
  if (!fonts_.empty()) {
    d += " /Font <<";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      d += " /F";
      put_int(d, static_cast<std::int64_t>(i));
      d += ' ';
      put_ref(d, fonts_[i].ref);
    }
    d += " >>";
  }
  if (!images_.empty() || !groups_.empty()) {
    d += " /XObject <<";
    for (std::size_t i = 0; i < images_.size(); ++i) {
      d += " /I";
      put_int(d, static_cast<std::int64_t>(i));
      d += ' ';
      put_ref(d, images_[i]);
    }
    for (std::size_t i = 0; i < groups_.size(); ++i) {
      d += " /X";
      put_int(d, static_cast<std::int64_t>(i));
      d += ' ';
      put_ref(d, groups_[i]);
    }
    d += " >>";
  }
  if (!gstates_.empty()) {
    d += " /ExtGState <<";
    for (std::size_t i = 0; i < gstates_.size(); ++i) {
      d += " /G";
      put_int(d, static_cast<std::int64_t>(i));
      d += " << /Type /ExtGState /ca ";
      put_real(d, gstates_[i].first / 1000.0, 3);
      d += " /CA ";
      put_real(d, gstates_[i].second / 1000.0, 3);
      d += " >>";
    }
    d += " >>";
  }
  d += " >>";
  out_.write_object(resources_, d);

  // Pages and their annotations.
  std::string kids = "[";
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    const PageRecord& page = pages_[p];
    kids += ' ';
    put_ref(kids, page.page);
    std::string annots;
    for (const Annotation& a : page.annotations) {
      if (!finite_rect(a)) continue;
      std::string ad = "<< /Type /Annot /Subtype /Link /Rect [";
      put_real(ad, std::min(a.x0, a.x1), 3);
      ad += ' ';
      put_real(ad, static_cast<double>(page.height) - std::max(a.y0, a.y1), 3);
      ad += ' ';
      put_real(ad, std::max(a.x0, a.x1), 3);
      ad += ' ';
      put_real(ad, static_cast<double>(page.height) - std::min(a.y0, a.y1), 3);
      ad += "] /Border [0 0 0]";
      if (const auto* uri = std::get_if<std::string>(&a.target)) {
        ad += " /A << /S /URI /URI ";
        put_byte_string(ad, ascii_uri(*uri));
        ad += " >>";
      } else {
        ad += " /Dest ";
        put_destination(ad, std::get<Destination>(a.target));
      }
      ad += " >>";
      const Ref ref = out_.alloc();
      out_.write_object(ref, ad);
      annots += ' ';
      put_ref(annots, ref);
    }
    d = "<< /Type /Page /Parent ";
    put_ref(d, pages_root_);
    d += " /MediaBox [0 0 ";
    put_real(d, page.width, 3);
    d += ' ';
    put_real(d, page.height, 3);
    d += "] /Resources ";
    put_ref(d, resources_);
    d += " /Contents ";
    put_ref(d, page.contents);
    if (!annots.empty()) {
      d += " /Annots [";
      d += annots;
      d += " ]";
    }
    if (settings_.tagged) {
      d += " /StructParents ";
      put_int(d, static_cast<std::int64_t>(p));
      d += " /Tabs /S";
    }
    d += " >>";
    out_.write_object(page.page, d);
  }
  kids += " ]";
  d = "<< /Type /Pages /Kids ";
  d += kids;
  d += " /Count ";
  put_int(d, static_cast<std::int64_t>(pages_.size()));
  d += " >>";
  out_.write_object(pages_root_, d);

  Ref outlines;
  if (!outline_.empty()) {
    outlines = out_.alloc();
    write_outline(outlines);
  }
  const Ref struct_root = settings_.tagged ? write_structure() : Ref{};
  const Ref metadata = write_metadata_stream();
  const Ref info = write_info();

  d = "<< /Type /Catalog /Pages ";
  put_ref(d, pages_root_);
  d += " /Metadata ";
  put_ref(d, metadata);
  if (outlines.valid()) {
    d += " /Outlines ";
    put_ref(d, outlines);
    d += " /PageMode /UseOutlines";
  }
  if (metadata_.language) {
    d += " /Lang ";
    put_text_string(d, *metadata_.language);
  }
  if (metadata_.title) d += " /ViewerPreferences << /DisplayDocTitle true >>";
  if (struct_root.valid()) {
    d += " /MarkInfo << /Marked true >> /StructTreeRoot ";
    put_ref(d, struct_root);
  }
  d += " >>";
  const Ref catalog = out_.alloc();
  out_.write_object(catalog, d);
  std::vector<std::uint8_t> file = out_.finish(catalog, info);
  if (out_.sink_failed()) return std::unexpected(FinishError{std::nullopt, "the output could not be written"});
  return file;
}

}  // namespace pdf::gen
