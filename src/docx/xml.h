// The namespace-normalised element tree of one XML part, its tolerant parser and the
// primitives that write XML text.
//
// Names carry fixed canonical prefixes ("w:p", "r:id", "rel:Relationship") whatever
// prefixes the file declared; a namespace outside the known table gives the prefix "?".
//
// A tree lives in the arena of its XmlTree: names, values and texts are views into it and
// child lists are arena arrays, so a whole part costs a few large allocations and nothing to
// free node by node. Elements are borrowed from their tree and must not outlive it; they
// cannot be copied one by one (XmlTree::copy_of makes an independent tree of a subtree).
// To change a tree, give its arena to the growing operations and store new texts with
// XmlTree::store.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "docx/error.h"

namespace docx {

// A bump allocator owning its chunks; memory is released all at once.
class XmlArena {
 public:
  explicit XmlArena(std::size_t first_chunk = 4096);
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;
  ~XmlArena();

  void* allocate(std::size_t size, std::size_t align) {
    std::size_t at = (used_ + align - 1) & ~(align - 1);
    if (at + size > capacity_) return allocate_slow(size, align);
    used_ = at + size;
    return chunk_ + at;
  }
  // A copy of the text in the arena.
  std::string_view store(std::string_view text) {
    if (text.empty()) return {};
    char* p = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
  }

 private:
  void* allocate_slow(std::size_t size, std::size_t align);

  char* chunk_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::size_t next_chunk_;
  std::vector<char*> chunks_;
};

// A growable array in an arena: trivially destructible, growing only with the arena given.
template <class T>
class ArenaVec {
 public:
  ArenaVec() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& front() const { return data_[0]; }
  const T& back() const { return data_[size_ - 1]; }
  operator std::span<const T>() const { return {data_, size_}; }
  operator std::span<T>() { return {data_, size_}; }

  void reserve(XmlArena& arena, std::size_t n) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    if (n <= cap_) return;
    T* fresh = static_cast<T*>(arena.allocate(n * sizeof(T), alignof(T)));
    if (size_) std::memcpy(static_cast<void*>(fresh), data_, size_ * sizeof(T));
    data_ = fresh;
    cap_ = static_cast<std::uint32_t>(n);
  }
  void push_back(XmlArena& arena, T value) {
    if (size_ == cap_) reserve(arena, cap_ ? std::size_t{cap_} * 2 : 4);
    std::memcpy(static_cast<void*>(data_ + size_), &value, sizeof(T));
    ++size_;
  }
  void insert(XmlArena& arena, std::size_t at, T value) {
    if (size_ == cap_) reserve(arena, cap_ ? std::size_t{cap_} * 2 : 4);
    if (at < size_) {
      std::memmove(static_cast<void*>(data_ + at + 1), data_ + at, (size_ - at) * sizeof(T));
    }
    std::memcpy(static_cast<void*>(data_ + at), &value, sizeof(T));
    ++size_;
  }
  void erase(std::size_t at) { erase(at, at + 1); }
  void erase(std::size_t first, std::size_t last) {
    if (first == last) return;
    if (last < size_) {
      std::memmove(static_cast<void*>(data_ + first), data_ + last, (size_ - last) * sizeof(T));
    }
    size_ -= static_cast<std::uint32_t>(last - first);
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  // Replaces the contents with a copy of `items`.
  void assign(XmlArena& arena, std::span<const T> items) {
    size_ = 0;
    reserve(arena, items.size());
    if (!items.empty()) std::memcpy(static_cast<void*>(data_), items.data(), items.size() * sizeof(T));
    size_ = static_cast<std::uint32_t>(items.size());
  }

 private:
  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t cap_ = 0;
};

struct XmlAttr {
  std::string_view name;   // qualified; an attribute without prefix keeps its bare name
  std::string_view value;  // unescaped and normalised

  friend bool operator==(const XmlAttr&, const XmlAttr&) = default;
};

struct XmlNode;

class XmlElement {
 public:
  std::string_view name;
  ArenaVec<XmlAttr> attrs;
  ArenaVec<XmlNode> children;

  XmlElement() = default;
  // The name is not copied: pass a literal or a text stored with XmlTree::store.
  explicit XmlElement(std::string_view element_name) : name(element_name) {}
  // Moving is shallow; single elements are never copied (see the file comment).
  XmlElement(XmlElement&&) = default;
  XmlElement& operator=(XmlElement&&) = default;
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;

  // The first attribute named exactly `name`; failing that, when `name` has a ':', the first
  // attribute named by the part after its last ':' ("w:val" finds "val", never the reverse).
  std::optional<std::string_view> attr(std::string_view attr_name) const;
  // The first child element named exactly `name`; text nodes are passed over.
  const XmlElement* child(std::string_view child_name) const;
  XmlElement* child(std::string_view child_name);
  // attr("w:val") of child(name).
  std::optional<std::string_view> child_val(std::string_view child_name) const;
  // Depth-first, pre-order search below this element (not itself), at most 257 levels down.
  const XmlElement* find_descendant(std::string_view descendant_name) const;
  XmlElement* find_descendant(std::string_view descendant_name);
  // The direct text children, concatenated.
  std::string text() const;
  // All text of the subtree in document order, down to 257 levels below this element.
  std::string deep_text() const;
  // The name after its last ':'.
  std::string_view local_name() const;

  static bool children_eq(std::span<const XmlNode> a, std::span<const XmlNode> b);
  static bool attrs_eq(std::span<const XmlAttr> a, std::span<const XmlAttr> b);

  // Appends the element and its subtree as XML text, leaving out elements and attributes of
  // unknown namespaces ("?:") and anything deeper than 256 levels. No namespace declarations.
  void write_xml(std::string& out) const;

  friend bool operator==(const XmlElement& a, const XmlElement& b);
};

// A child: an element or a text node.
struct XmlNode {
  XmlNode(XmlElement&& e) : element_(std::move(e)), is_text_(false) {}
  explicit XmlNode(std::string_view t) : text_(t), is_text_(true) {}
  XmlNode(XmlNode&&) = default;
  XmlNode& operator=(XmlNode&&) = default;

  bool is_element() const { return !is_text_; }
  const XmlElement* element() const { return is_text_ ? nullptr : &element_; }
  XmlElement* element() { return is_text_ ? nullptr : &element_; }
  const std::string_view* text() const { return is_text_ ? &text_ : nullptr; }
  std::string_view* text() { return is_text_ ? &text_ : nullptr; }

  friend bool operator==(const XmlNode& a, const XmlNode& b);

 private:
  union {
    XmlElement element_;
    std::string_view text_;
  };
  bool is_text_;
};

// A parsed part: the root element and the arena that holds the tree. Moves are cheap; a copy
// is a deep copy into a new arena.
class XmlTree {
 public:
  explicit XmlTree(std::size_t arena_hint = 4096);
  XmlTree(const XmlTree& other);
  XmlTree& operator=(const XmlTree& other);
  XmlTree(XmlTree&&) noexcept = default;
  XmlTree& operator=(XmlTree&&) noexcept = default;
  ~XmlTree();

  // An independent tree whose root is a deep copy of `element`.
  static XmlTree copy_of(const XmlElement& element);

  XmlElement& root() { return impl_->root; }
  const XmlElement& root() const { return impl_->root; }
  XmlElement* operator->() { return &impl_->root; }
  const XmlElement* operator->() const { return &impl_->root; }

  XmlArena& arena() { return impl_->arena; }
  // A copy of the text in the tree's arena, to put into a name, value or text node.
  std::string_view store(std::string_view text) { return impl_->arena.store(text); }
  // A deep copy of an element (from any tree) into this tree's arena.
  XmlElement clone(const XmlElement& element);
  // Keeps another arena alive with the tree, for elements built in it and moved into this tree.
  void keep_arena(std::unique_ptr<XmlArena> other) { impl_->more.push_back(std::move(other)); }

 private:
  struct Impl {
    explicit Impl(std::size_t hint) : arena(hint) {}
    XmlArena arena;
    XmlElement root;
    std::vector<std::unique_ptr<XmlArena>> more;
  };
  std::unique_ptr<Impl> impl_;
};

// Parses one whole part (UTF-8, or UTF-16 with a byte-order mark) into its tree. A large
// w:body (the child of a w:document root) is parsed in pieces on the worker threads, cut
// between its paragraphs; the tree, the error, the spending and the notes are those of
// parsing it whole, which it falls back to when a cut lands inside an element.
DocxResult<XmlTree> parse_xml_part(std::string_view bytes);
DocxResult<XmlTree> parse_xml_part(std::span<const std::uint8_t> bytes);

struct XmlPieces {
  // Bytes of body a piece holds at least; a body shorter than two pieces is parsed whole.
  std::size_t piece_bytes = std::size_t{256} << 10;
  // When set, receives the number of pieces the body was parsed in (1: whole).
  std::size_t* pieces_used = nullptr;
};
DocxResult<XmlTree> parse_xml_part(std::string_view bytes, const XmlPieces& pieces);

namespace xml {

struct Namespace {
  std::string_view prefix;
  std::string_view uri;
};

// The known namespaces and their canonical prefixes, searched as one table. The first
// DOCUMENT_NAMESPACE_COUNT rows are the ones declared on written root elements.
inline constexpr std::size_t DOCUMENT_NAMESPACE_COUNT = 18;
extern const std::array<Namespace, 34> NAMESPACES;

// The index in NAMESPACES of a namespace name (exact match), or nothing.
std::optional<std::size_t> namespace_index(std::string_view uri);

// The text every written XML part begins with (declaration and a line feed).
inline constexpr std::string_view XML_DECLARATION =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// (name, value) for writing: names are written as given, values escaped.
using WriteAttr = std::pair<std::string_view, std::string_view>;
using WriteAttrs = std::span<const WriteAttr>;

void open_tag(std::string& out, std::string_view name, WriteAttrs attrs = {});
void open_tag(std::string& out, std::string_view name, std::initializer_list<WriteAttr> attrs);
void empty_tag(std::string& out, std::string_view name, WriteAttrs attrs = {});
void empty_tag(std::string& out, std::string_view name, std::initializer_list<WriteAttr> attrs);
void close_tag(std::string& out, std::string_view name);
void val_tag(std::string& out, std::string_view name, std::string_view value);
void text_element(std::string& out, std::string_view name, WriteAttrs attrs,
                  std::string_view text);
void text_element(std::string& out, std::string_view name,
                  std::initializer_list<WriteAttr> attrs, std::string_view text);
void write_attrs(std::string& out, WriteAttrs attrs);

// Escapes character data and attribute values alike; characters XML 1.0 forbids are left
// out and invalid UTF-8 becomes U+FFFD.
std::string escape(std::string_view text);
void escape_into(std::string& out, std::string_view text);

// "xmlns:{prefix}" = namespace for each document namespace, then "mc:Ignorable". The texts
// are static: the attributes stay valid for the life of the program.
std::vector<XmlAttr> root_namespace_attrs();
// ` name="value"` for each attribute whose name starts with "xmlns:", value unescaped.
std::string xmlns_attr_text(std::span<const XmlAttr> attrs);

}  // namespace xml
}  // namespace docx
