/*
 * Gathers drawn pages one by one and turns them into the objects of a single PDF file. add_page
 * merges the fonts, images, graphics states and groups a page brings into document-wide tables and
 * writes its content stream at once, while the page dictionaries wait in pages_. finish then
 * writes the fonts, the shared resources, the page tree, the outline, the structure tree, the
 * metadata and the catalog. Objects can point at each other in either direction because a Ref is
 * allocated first and its body written later. An entry's position in its table is the number in
 * its resource name, so entries must not move.
 */
#include "pdf/gen/document.h"

#include <oneapi/tbb/blocked_range.h>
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
    // The separator goes before every item but the first, so an empty list gives an empty string.
    if (i) out += ", ";
    out += items[i];
  }
  return out;
}

// March 5, 2024 at 07:08:09 becomes 2024-03-05T07:08:09+00:00 with `xmp`, and
// 20240305070809+00'00' without it. The offset is fixed, so the fields are stated as UTC and must
// be given that way.
void put_date(std::string& out, const DateTime& d, bool xmp) {
  auto two = [&](int v) {
    // Keeps the field two digits wide: unclamped, 100 would put the character after '9' in the
    // tens place.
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
        // Tab, line feed and carriage return are kept. This break only leaves the switch, so the
        // index below still moves past the dropped character.
        if ((c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF) break;
        base::utf8::append(out, c);
    }
    // Steps by the bytes read from the input, which can differ from the number of bytes appended.
    i += d.length;
  }
}

// A URI as 7-bit ASCII: bytes outside printable ASCII and spaces percent-encoded.
std::string ascii_uri(std::string_view uri) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(uri.size());
  // The bytes are taken as unsigned: a negative char would fail the range test and index kHex out
  // of bounds.
  for (unsigned char c : uri) {
    // A space becomes %20 and the two UTF-8 bytes of é become %C3%A9. The percent sign itself
    // passes through, so a URI that is already encoded is not encoded twice.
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

// NaN and infinity have no form as a PDF number, so finish leaves out a link whose rectangle fails
// this test.
bool finite_rect(const Annotation& a) {
  return std::isfinite(a.x0) && std::isfinite(a.y0) && std::isfinite(a.x1) && std::isfinite(a.y1);
}

}  // namespace

PdfDocument::PdfDocument(Settings settings, ByteSink sink) : settings_(settings), out_(std::move(sink)) {
  pages_root_ = out_.alloc();
  // Allocated before any page comes, since add_group writes references to this dictionary long
  // before finish writes the dictionary itself.
  resources_ = out_.alloc();
}

PdfDocument::~PdfDocument() = default;

// The number is allotted on first request, so a page asked for before it is added keeps the same
// object when add_page reaches it. Asking for page 5 first makes six slots but allocates only the
// last.
Ref PdfDocument::page_ref(std::size_t index) {
  while (page_refs_.size() <= index) page_refs_.push_back(Ref{});
  if (!page_refs_[index].valid()) page_refs_[index] = out_.alloc();
  return page_refs_[index];
}

// Equal pairs share one entry. The alphas are in thousandths: the pair 500, 1000 is written by
// finish as a fill alpha of 0.5 and a stroke alpha of 1.
std::uint32_t PdfDocument::gstate(int fill_alpha, int stroke_alpha) {
  const std::pair<int, int> key{fill_alpha, stroke_alpha};
  const auto found = gstate_index_.find(key);
  if (found != gstate_index_.end()) return found->second;
  const auto index = static_cast<std::uint32_t>(gstates_.size());
  gstates_.push_back(key);
  gstate_index_.emplace(key, index);
  return index;
}

// Writes `ops` as a transparency group and returns its number for the /X name. The group uses the
// resource dictionary shared by the whole document, so `ops` must already carry the document's
// numbers rather than the page's.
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

ImageId PdfDocument::add_image(const PreparedImage& image) {
  std::string d = image.image.dict;
  // The mask goes out as an object of its own before the image, whose dictionary needs the mask's
  // reference.
  if (image.mask) {
    const Ref mask = out_.alloc();
    out_.write_encoded_stream(mask, image.mask->dict, image.mask->data());
    std::string entry = " /SMask ";
    put_ref(entry, mask);
    // Inserting past the end of a string throws, so the position is held to the dictionary's
    // length.
    d.insert(std::min(image.mask_at, d.size()), entry);
  }
  const Ref ref = out_.alloc();
  out_.write_encoded_stream(ref, d, image.image.data());
  images_.push_back(ref);
  return static_cast<ImageId>(images_.size() - 1);
}

namespace {

// The page's numbers as the document gives them: by kind, for each number from the page's
// first new one on, the document's.
struct Renumbering {
  // Indexed by kind: 0 fonts, 1 images, 2 graphics states, 3 groups, the order in which add_page
  // sets them.
  std::uint32_t first[4] = {0, 0, 0, 0};
  std::vector<std::uint32_t> to[4];
  // Stays false while every new number maps to itself; the stream compressed with the page can
  // then be written as it is.
  bool changed = false;

  void set(int kind, std::uint32_t page_number, std::uint32_t number) {
    std::vector<std::uint32_t>& map = to[kind];
    // `page_number` must not be below first[kind], or the unsigned subtraction wraps to a huge
    // index.
    const std::size_t at = page_number - first[kind];
    if (map.size() <= at) map.resize(at + 1, 0);
    map[at] = number;
    changed = changed || number != page_number;
  }
  std::uint32_t of(char letter, std::uint32_t page_number) const {
    const int kind = resource_kind(letter);
    // Numbers below the first new one were the document's already when the page was drawn. With
    // first at 3 and 7 stored for it, 2 stays 2, 3 becomes 7 and 4, not being in the map, stays 4.
    if (page_number < first[kind]) return page_number;
    const std::size_t at = page_number - first[kind];
    return at < to[kind].size() ? to[kind][at] : page_number;
  }
  // The content with the document's numbers.
  void apply(Content& content) const {
    // Apply this once per content: `names` keeps the offsets of the old text, which no longer fit
    // after a number has changed its length.
    if (!changed || content.names.empty()) return;
    std::string ops;
    ops.reserve(content.ops.size() + 16);
    std::size_t from = 0;
    // The uses must be in ascending order of offset, as the text between them is copied forward.
    // Each use spans the whole name with its slash, so with 9 mapped to 10, "/F9 12 Tf" becomes
    // "/F10 12 Tf".
    for (const NameUse& use : content.names) {
      ops.append(content.ops, from, use.at - from);
      ops += '/';
      ops += use.kind;
      put_int(ops, of(use.kind, use.number));
      from = use.at + use.length;
    }
    ops.append(content.ops, from);
    content.ops = std::move(ops);
  }
};

}  // namespace

bool PdfDocument::add_page(PageRecording&& page, std::vector<Annotation> annotations) {
  // 1. The texts the page claimed first: any that a page before it claimed otherwise since
  //    it was drawn sends it back.
  for (const GlyphClaim& claim : page.claims) {
    // Null means that no page has claimed the glyph yet; a claim with the same text is no
    // conflict.
    const std::string* claimed = claim.font->claimed_text(claim.glyph);
    // All claims are checked before the first is recorded, so a refused page leaves the document
    // and its recording unchanged and can be drawn again.
    if (claimed && *claimed != claim.text) return false;
  }
  for (const GlyphClaim& claim : page.claims) claim.font->claim_text(claim.glyph, claim.text);

  // 2. What the page used first, numbered in drawing order.
  Renumbering numbers;
  for (int k = 0; k < 4; ++k) numbers.first[k] = page.first_new[k];
  for (PageEvent& event : page.events) {
    if (auto* font = std::get_if<PageEvent::Font>(&event.value)) {
      // For a known key the stored index stays and the proposed one is dropped. Two pages drawn
      // from the same numbers may both call a new font 2: if it is the same font, the second page
      // finds index 2; if it is another, that font gets 3 and the page's content is rewritten.
      auto [at, fresh] = font_keys_.try_emplace(font->key, static_cast<FontId>(fonts_.size()));
      if (fresh) fonts_.push_back(FontEntry{font->font, out_.alloc(), font->key});
      numbers.set(0, font->number, at->second);
    } else if (auto* images = std::get_if<PageEvent::Images>(&event.value)) {
      // One key can stand for several images in a row, and the map holds the index of the first.
      // That index is read from images_.size() here, before add_image makes the table longer.
      auto [at, fresh] = image_keys_.try_emplace(images->key, static_cast<ImageId>(images_.size()));
      if (fresh) {
        for (const PreparedImage& image : images->images->take()) add_image(image);
      }
      for (std::uint32_t i = 0; i < images->images->size(); ++i) numbers.set(1, images->first + i, at->second + i);
    } else if (auto* state = std::get_if<PageEvent::GState>(&event.value)) {
      numbers.set(2, state->number, gstate(state->alphas.first, state->alphas.second));
    } else {
      auto& group = std::get<PageEvent::Group>(event.value);
      // The group is written now, so the new resources it names must come in earlier events; later
      // ones are not in `numbers` yet.
      numbers.apply(group.content);
      numbers.set(3, group.number, add_group(group.content.ops, group.bbox));
    }
    // The cached snapshot no longer matches the tables. Holders of the old one keep it through
    // their shared pointer.
    numbers_.reset();
  }

  // 3. The page and its content, compressed where it was drawn unless it was renumbered.
  PageRecord record;
  record.width = page.width;
  record.height = page.height;
  // The page is not in pages_ yet, so the size is its own index.
  record.page = page_ref(pages_.size());
  record.contents = out_.alloc();
  record.annotations = std::move(annotations);
  if (page.packed && !numbers.changed) {
    out_.write_encoded_stream(record.contents, page.packed->dict, page.packed->data());
  } else {
    // Written at once (so the bytes go on to the sink as the pages come): a page is
    // renumbered only where it brings new resources, which the first pages mostly do.
    numbers.apply(page.content);
    out_.write_stream(record.contents, "", page.content.ops, settings_.compress);
  }
  // Kept in step with pages_: write_structure looks up both by the same page index.
  marks_per_page_.push_back(page.marks);
  pages_.push_back(std::move(record));
  return true;
}

// Copies the tables, so a holder can go on reading while add_page changes the originals. The copy
// is reused until a page brings a resource event.
std::shared_ptr<const ResourceNumbers> PdfDocument::numbers() {
  if (numbers_) return numbers_;
  auto made = std::make_shared<ResourceNumbers>();
  made->fonts = font_keys_;
  made->images = image_keys_;
  made->gstates = gstate_index_;
  made->font_count = static_cast<std::uint32_t>(fonts_.size());
  // Counts images, not keys, since one key can cover several.
  made->image_count = static_cast<std::uint32_t>(images_.size());
  made->gstate_count = static_cast<std::uint32_t>(gstates_.size());
  made->group_count = static_cast<std::uint32_t>(groups_.size());
  numbers_ = made;
  return numbers_;
}

// Flips y, as PDF measures from the bottom of the page: on a page 842 high, y 100 is written as
// 742. The height comes from pages_, so the target page must have been added. The closing null
// keeps the reader's zoom.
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
  // All siblings get their references before any child does, which makes them consecutive; the
  // /Last entries are computed from that.
  for (Ref& r : refs) r = out_.alloc();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const OutlineNode& node = nodes[i];
    int descendants = 0;
    // The children are written first because their parent's entry needs their first reference and
    // their total.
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
      // With three children starting at object 12, the last one is object 14.
      put_ref(d, Ref{first_child.num + static_cast<std::uint32_t>(node.children.size()) - 1});
      d += " /Count ";
      // A positive count shows the entry expanded, so it covers all levels below: a child that has
      // one child of its own gives 2.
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

// Needs at least one outline entry, since the size minus one is used below; finish calls it only
// then.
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

namespace {

// Structure elements, or parent-tree pages, formatted at once on the workers; a batch is
// written before the next one is formatted, so memory stays within a batch.
constexpr std::size_t kStructureBatch = 2048;

// Runs format(i) for i in [0, count) on the workers a batch at a time and hands the batch's
// texts to write(i, text) in order.
template <class Format, class Write>
void format_in_batches(std::size_t count, const Format& format, const Write& write) {
  std::vector<std::string> texts;
  for (std::size_t first = 0; first < count; first += kStructureBatch) {
    // 5000 items run as batches of 2048, 2048 and 904.
    const std::size_t n = std::min(kStructureBatch, count - first);
    // Refills every slot with an empty string, as the previous batch's texts were moved out.
    texts.assign(n, std::string());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 64), [&](const tbb::blocked_range<std::size_t>& r) {
      // Each worker fills only its own slots, so no lock is needed, but `format` runs on several
      // threads at once and must only read shared state. `write` runs on the calling thread and
      // may change it.
      for (std::size_t i = r.begin(); i != r.end(); ++i) texts[i] = format(first + i);
    });
    for (std::size_t i = 0; i < n; ++i) write(first + i, std::move(texts[i]));
  }
}

}  // namespace

Ref PdfDocument::write_structure() {
  // The root holds one Document element, which holds the elements and the tree's language.
  const Ref root = out_.alloc();
  const Ref parent_tree = out_.alloc();
  const Ref document = out_.alloc();
  std::vector<std::vector<Ref>> owners(pages_.size());
  // One slot per marked piece of content, indexed by page and then by MCID; a slot that no element
  // takes stays an invalid Ref.
  for (std::size_t p = 0; p < pages_.size(); ++p) owners[p].assign(marks_per_page_[p], Ref{});
  // Passes only content that exists. References to a missing page or mark are left out of both the
  // elements and the parent tree.
  const auto shown = [&](const ContentRef& c) { return c.page < pages_.size() && c.mcid < owners[c.page].size(); };

  // The elements are numbered in order and own their content in order (a later element takes
  // a content item over); their dictionaries are then made on the workers.
  const std::vector<StructElement> none;
  // A tagged document without a structure still gets a root, a Document element and a parent tree,
  // just with no elements.
  const std::vector<StructElement>& elements = structure_ ? structure_->elements : none;
  std::vector<Ref> refs(elements.size());
  std::string kids = "[";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // Allocated here, on one thread and in order, so the workers below only read the references.
    refs[i] = out_.alloc();
    kids += ' ';
    put_ref(kids, refs[i]);
    for (const ContentRef& c : elements[i].children) {
      if (shown(c)) owners[c.page][c.mcid] = refs[i];
    }
  }
  kids += " ]";
  format_in_batches(
      elements.size(),
      [&](std::size_t i) {
        const StructElement& el = elements[i];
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
          if (!shown(c)) continue;
          d += " << /Type /MCR /Pg ";
          put_ref(d, pages_[c.page].page);
          d += " /MCID ";
          put_int(d, c.mcid);
          d += " >>";
        }
        d += " ] >>";
        return d;
      },
      [&](std::size_t i, std::string&& d) { out_.write_owned_object(refs[i], std::move(d)); });

  std::string d = "<< /Type /StructElem /S /Document /P ";
  put_ref(d, root);
  if (structure_ && structure_->language) {
    d += " /Lang ";
    put_text_string(d, *structure_->language);
  }
  d += " /K ";
  d += kids;
  d += " >>";
  out_.write_owned_object(document, std::move(d));

  std::string nums = "<< /Nums [";
  format_in_batches(
      owners.size(),
      [&](std::size_t p) {
        // The key is the page index, the same number finish writes as /StructParents. If object 40
        // owns marks 0 and 2 of page 2, the entry is 2 [ 40 0 R null 40 0 R ].
        std::string entry = " ";
        put_int(entry, static_cast<std::int64_t>(p));
        entry += " [";
        for (const Ref& r : owners[p]) {
          if (r.valid()) {
            entry += ' ';
            put_ref(entry, r);
          } else {
            // Holds the place of an unowned mark; the array is looked up by MCID, so leaving it
            // out would shift the marks after it.
            entry += " null";
          }
        }
        entry += " ]";
        return entry;
      },
      [&](std::size_t, std::string&& entry) { nums += entry; });
  nums += " ] >>";
  out_.write_owned_object(parent_tree, std::move(nums));

  d = "<< /Type /StructTreeRoot /K [";
  put_ref(d, document);
  d += "] /ParentTree ";
  put_ref(d, parent_tree);
  d += " /ParentTreeNextKey ";
  // Pages take the keys from 0 up to their count less one, so the count is the next free key.
  put_int(d, static_cast<std::int64_t>(pages_.size()));
  d += " >>";
  out_.write_owned_object(root, std::move(d));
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
  // `kind` names the RDF container: Seq for authors, whose order matters, and Bag for keywords and
  // language, where it does not.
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
    // Keywords appear twice, as separate items above and as one string here, the same string
    // write_info gives for /Keywords.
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
  // Left uncompressed whatever the settings say, so that tools can find the XMP packet by scanning
  // the file.
  out_.write_stream(ref, " /Type /Metadata /Subtype /XML", x, false);
  return ref;
}

// Repeats the metadata in the older information dictionary, from the same fields as the XMP stream
// so that the two agree. Authors and keywords are single strings here, hence joined.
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
  out_.flush();

  // The fonts are subset on the workers, then written in order.
  tbb::parallel_for(std::size_t{0}, fonts_.size(), [&](std::size_t i) { fonts_[i].font->subset(); });
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    auto written = fonts_[i].font->write(out_, fonts_[i].ref, settings_.compress);
    if (!written) {
      // The first font that fails ends the build; its key goes along so the caller can tell which
      // one it was.
      return std::unexpected(FinishError{static_cast<FontId>(i), std::move(written.error()), fonts_[i].key});
    }
  }
  // Their programs are compressed on the workers while the page tree and the structure are
  // written after them.
  out_.start_compressing();

  // One resource dictionary serves every page and group.
  std::string d = "<<";
  if (!fonts_.empty()) {
    d += " /Font <<";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      d += " /F";
      // Must match the numbers add_page put into the content streams, which are positions in the
      // same tables.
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
    // Images and groups share the /XObject dictionary, so their different letters keep image 0 and
    // group 0 apart.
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
      // min and max accept corners in either order, and y is flipped: on a page 792 high, a link
      // from y 100 to 120 gets a bottom of 672 and a top of 692.
      put_real(ad, std::min(a.x0, a.x1), 3);
      ad += ' ';
      put_real(ad, static_cast<double>(page.height) - std::max(a.y0, a.y1), 3);
      ad += ' ';
      put_real(ad, std::max(a.x0, a.x1), 3);
      ad += ' ';
      put_real(ad, static_cast<double>(page.height) - std::min(a.y0, a.y1), 3);
      // Without this, viewers draw a frame one unit wide around the link.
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
      // Ties the page to its row in the parent tree; /Tabs /S makes the tab order follow the
      // structure.
      put_int(d, static_cast<std::int64_t>(p));
      d += " /Tabs /S";
    }
    d += " >>";
    // Fills the object that page_ref gave out earlier, which destinations may already point at.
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
  // Stays invalid for an untagged document, and the catalog then leaves out its structure entries.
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
  // Asks viewers to show the title instead of the file name, which makes sense only when there is
  // a title.
  if (metadata_.title) d += " /ViewerPreferences << /DisplayDocTitle true >>";
  if (struct_root.valid()) {
    d += " /MarkInfo << /Marked true >> /StructTreeRoot ";
    put_ref(d, struct_root);
  }
  d += " >>";
  const Ref catalog = out_.alloc();
  out_.write_object(catalog, d);
  std::vector<std::uint8_t> file = out_.finish(catalog, info);
  // A sink failure is reported here, after the last write, with no font named, so it cannot be
  // taken for a font that failed.
  if (out_.sink_failed()) return std::unexpected(FinishError{std::nullopt, "the output could not be written"});
  return file;
}

}  // namespace pdf::gen
