// The element tree: ownership and lookups.
#include "docx/xml.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace docx {

namespace xml {

// namespace_index returns a row of this table, and the parser builds canonical names from that
// row's prefix. A prefix may stand in two rows: the strict and the usual WordprocessingML URIs
// (rows 28 and 0) both give "w", so either kind of file yields "w:p". A row added to or taken from
// the first group also changes DOCUMENT_NAMESPACE_COUNT, now 18.
const std::array<Namespace, 34> NAMESPACES{{
    // Declared on written root elements, in this order.
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"c", "http://schemas.openxmlformats.org/drawingml/2006/chart"},
    {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"w14", "http://schemas.microsoft.com/office/word/2010/wordml"},
    {"w15", "http://schemas.microsoft.com/office/word/2012/wordml"},
    {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
    {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
    {"wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
    {"dgm", "http://schemas.openxmlformats.org/drawingml/2006/diagram"},
    {"dsp", "http://schemas.microsoft.com/office/drawing/2008/diagram"},
    {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"v", "urn:schemas-microsoft-com:vml"},
    {"o", "urn:schemas-microsoft-com:office:office"},
    {"w10", "urn:schemas-microsoft-com:office:word"},
    // Package parts and properties.
    {"rel", "http://schemas.openxmlformats.org/package/2006/relationships"},
    {"ct", "http://schemas.openxmlformats.org/package/2006/content-types"},
    {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"dcterms", "http://purl.org/dc/terms/"},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
    {"xml", "http://www.w3.org/XML/1998/namespace"},
    {"ep", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
    {"op", "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"},
    {"vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
    // Strict names of the same vocabularies.
    {"w", "http://purl.oclc.org/ooxml/wordprocessingml/main"},
    {"r", "http://purl.oclc.org/ooxml/officeDocument/relationships"},
    {"wp", "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing"},
    {"a", "http://purl.oclc.org/ooxml/drawingml/main"},
    {"pic", "http://purl.oclc.org/ooxml/drawingml/picture"},
    {"m", "http://purl.oclc.org/ooxml/officeDocument/math"},
}};

// The comparison is byte for byte, so a URI differing only in case or by a trailing slash counts
// as unknown.
std::optional<std::size_t> namespace_index(std::string_view uri) {
  for (std::size_t i = 0; i < NAMESPACES.size(); ++i)
    if (NAMESPACES[i].uri == uri) return i;
  return std::nullopt;
}

}  // namespace xml

namespace {

// Covers every tree the parser builds: it keeps at most 256 elements open, which puts the deepest
// node 256 levels below the root. For trees put together in code it bounds the recursion.
constexpr int kWalkDepth = 257;

std::string_view after_last_colon(std::string_view s) {
  const auto c = s.rfind(':');
  return c == std::string_view::npos ? s : s.substr(c + 1);
}

// `level` is the depth of the children being looked at, so `e` itself is never compared. A match
// inside an earlier sibling wins over a later direct child: searching "c" in a(b(c), c) gives the
// one in b.
const XmlElement* find_below(const XmlElement& e, std::string_view name, int level) {
  if (level > kWalkDepth) return nullptr;
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == name) return c;
    if (const XmlElement* hit = find_below(*c, name, level + 1)) return hit;
  }
  return nullptr;
}

void collect_text(const XmlElement& e, std::string& out, int level) {
  if (level > kWalkDepth) return;
  for (const XmlNode& n : e.children) {
    if (const auto* t = n.text())
      out.append(*t);
    else
      collect_text(*n.element(), out, level + 1);
  }
}

}  // namespace

std::optional<std::string_view> XmlElement::attr(std::string_view attr_name) const {
  for (const XmlAttr& a : attrs)
    if (a.name == attr_name) return a.value;
  if (attr_name.find(':') == std::string_view::npos) return std::nullopt;
  const std::string_view local = after_last_colon(attr_name);
  // A second pass rather than one combined test, so that an exact name wins wherever it stands:
  // with val="1" before w:val="2", asking for "w:val" gives "2".
  for (const XmlAttr& a : attrs)
    if (a.name == local) return a.value;
  return std::nullopt;
}

const XmlElement* XmlElement::child(std::string_view child_name) const {
  for (const XmlNode& n : children)
    if (const XmlElement* c = n.element(); c && c->name == child_name) return c;
  return nullptr;
}

XmlElement* XmlElement::child(std::string_view child_name) {
  // Casting const away is sound because this overload runs only on a non-const element, whose
  // nodes are reached through it.
  return const_cast<XmlElement*>(std::as_const(*this).child(child_name));
}

std::optional<std::string_view> XmlElement::child_val(std::string_view child_name) const {
  const XmlElement* c = child(child_name);
  // A missing child and a child without the attribute both give nothing; a caller that must tell
  // `<w:b/>` from no w:b at all has to use child().
  return c ? c->attr("w:val") : std::nullopt;
}

const XmlElement* XmlElement::find_descendant(std::string_view descendant_name) const {
  return find_below(*this, descendant_name, 1);
}

XmlElement* XmlElement::find_descendant(std::string_view descendant_name) {
  return const_cast<XmlElement*>(std::as_const(*this).find_descendant(descendant_name));
}

std::string XmlElement::text() const {
  std::string out;
  for (const XmlNode& n : children)
    if (const auto* t = n.text()) out.append(*t);
  return out;
}

std::string XmlElement::deep_text() const {
  std::string out;
  collect_text(*this, out, 1);
  return out;
}

std::string_view XmlElement::local_name() const { return after_last_colon(name); }

// Order counts: the same attributes in another order compare unequal.
bool XmlElement::attrs_eq(std::span<const XmlAttr> a, std::span<const XmlAttr> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].value != b[i].value) return false;
  return true;
}

// Nodes are compared pairwise, so the same characters split differently, "ab" against "a" and "b",
// are unequal.
bool XmlElement::children_eq(std::span<const XmlNode> a, std::span<const XmlNode> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const XmlElement* ea = a[i].element();
    const XmlElement* eb = b[i].element();
    if (ea && eb) {
      if (ea->name != eb->name || !attrs_eq(ea->attrs, eb->attrs) ||
          !children_eq(ea->children, eb->children))
        return false;
    } else if (!ea && !eb) {
      if (*a[i].text() != *b[i].text()) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The kinds must agree before either pointer is followed, since element() is null for text and
// text() is null for an element.
bool operator==(const XmlNode& a, const XmlNode& b) {
  if (a.is_element() != b.is_element()) return false;
  return a.is_element() ? *a.element() == *b.element() : *a.text() == *b.text();
}

bool operator==(const XmlElement& a, const XmlElement& b) {
  return a.name == b.name && XmlElement::attrs_eq(a.attrs, b.attrs) &&
         XmlElement::children_eq(a.children, b.children);
}

// ---- arena ----

XmlArena::XmlArena(std::size_t first_chunk) : next_chunk_(std::max<std::size_t>(first_chunk, 256)) {}

// Only the raw chunks are freed and no destructor runs for what was built in them, hence the
// trivial-destructibility assertions on what the tree stores here.
XmlArena::~XmlArena() {
  for (char* c : chunks_) std::free(c);
}

// Reached when the current chunk has no room, or none exists yet. `align` must be a power of two
// for the masks to work.
void* XmlArena::allocate_slow(std::size_t size, std::size_t align) {
  constexpr std::size_t kMaxChunk = std::size_t{64} << 20;
  const std::size_t need = size + align;
  // A request larger than a quarter of a chunk gets a chunk of its own, so that the current
  // chunk's free space is not thrown away for it.
  if (need > next_chunk_ / 4 && chunk_ != nullptr) {
    char* own = static_cast<char*>(std::malloc(need));
    if (!own) throw std::bad_alloc();
    chunks_.push_back(own);
    const auto addr = reinterpret_cast<std::uintptr_t>(own);
    // Rounds the address up and returns the same offset into the block: address 20 with align 8
    // gives offset 4. The offset is below `align`, which `need` has added, so the request still
    // fits.
    return own + (((addr + align - 1) & ~(align - 1)) - addr);
  }
  const std::size_t size_now = std::max(next_chunk_, need);
  char* fresh = static_cast<char*>(std::malloc(size_now));
  if (!fresh) throw std::bad_alloc();
  // The former chunk stays in the list, so pointers into it remain valid; only its unused tail is
  // given up.
  chunks_.push_back(fresh);
  chunk_ = fresh;
  capacity_ = size_now;
  used_ = 0;
  next_chunk_ = std::min(next_chunk_ * 2, kMaxChunk);
  // Cannot come back here: used_ is 0 and the chunk holds at least `need` bytes.
  return allocate(size, align);
}

// ---- trees ----

namespace {

// Stores every name, value and text anew, so `to` keeps no view into the source's arena. `to` must
// not be `from`, whose lists would be emptied before they were read.
void copy_into(XmlArena& arena, const XmlElement& from, XmlElement& to) {
  to.name = arena.store(from.name);
  to.attrs = {};
  to.children = {};
  // Reserving the exact count avoids regrowth, which would leave outgrown arrays behind in the
  // arena until it is released.
  to.attrs.reserve(arena, from.attrs.size());
  for (const XmlAttr& a : from.attrs)
    to.attrs.push_back(arena, XmlAttr{arena.store(a.name), arena.store(a.value)});
  to.children.reserve(arena, from.children.size());
  for (const XmlNode& n : from.children) {
    if (const auto* t = n.text()) {
      to.children.push_back(arena, XmlNode(arena.store(*t)));
    } else {
      XmlElement e;
      copy_into(arena, *n.element(), e);
      // The move is shallow, but the child's lists already lie in the arena, so nothing dangles
      // when the local `e` goes.
      to.children.push_back(arena, XmlNode(std::move(e)));
    }
  }
}

}  // namespace

XmlTree::XmlTree(std::size_t arena_hint) : impl_(std::make_unique<Impl>(arena_hint)) {}

XmlTree::XmlTree(const XmlTree& other) : XmlTree(copy_of(other.root())) {}

XmlTree& XmlTree::operator=(const XmlTree& other) {
  // The copy is complete before the old tree is released, so an allocation failure leaves this
  // tree as it was. Afterwards all elements and views borrowed from the old tree are invalid.
  if (this != &other) impl_ = copy_of(other.root()).impl_;
  return *this;
}

XmlTree::~XmlTree() = default;

XmlTree XmlTree::copy_of(const XmlElement& element) {
  XmlTree tree;
  copy_into(tree.arena(), element, tree.root());
  return tree;
}

// The result is not attached to the tree, yet its contents live in this tree's arena and must not
// outlast it.
XmlElement XmlTree::clone(const XmlElement& element) {
  XmlElement e;
  copy_into(arena(), element, e);
  return e;
}

// ArenaVec moves its items with memcpy and memmove, and the arena never destroys them; a member
// owning heap memory would break both.
static_assert(std::is_trivially_copyable_v<XmlNode> && std::is_trivially_destructible_v<XmlNode>);
static_assert(std::is_trivially_destructible_v<XmlElement>);

}  // namespace docx
