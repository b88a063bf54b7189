// Reading a package: its parts in order, the events of the passes, the metadata and the
// errors of the reader.
#include <algorithm>
#include <array>
#include <cstring>

#include "base/ascii.h"
#include "base/utf8.h"
#include "container/zip.h"
#include "doc/document.h"
#include "formats/odt.h"
#include "formats/xml_pull.h"

namespace formats::odt {
namespace {

// The view shares the caller's bytes and copies nothing, so it must not outlive them.
std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The length of the text's ASCII start, the whole text when it is all ASCII, else a point at or
// before its first byte above 0x7F; eight bytes at a time (a part's text is nearly all ASCII).
std::size_t ascii_prefix(std::string_view s) {
  std::size_t i = 0;
  // The bound keeps each eight-byte load inside the text. The load goes through memcpy because the
  // text may start at an unaligned address.
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, s.data() + i, 8);
    // The mask holds the top bit of each byte. A hit returns the start of the block, not the byte
    // itself: with the first high byte at offset 13 the result is 8. That is still a character
    // boundary, because everything before it is ASCII.
    if (word & 0x8080808080808080ull) return i;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

bool is_ascii(std::string_view s) { return ascii_prefix(s) == s.size(); }

// Only what follows the ASCII start needs decoding.
bool is_valid_utf8(std::string_view s) {
  // Decoding may start here because the prefix holds whole one-byte characters, so the cut can't
  // fall inside a longer sequence.
  const std::size_t ascii = ascii_prefix(s);
  return ascii == s.size() || base::utf8::is_valid(s.substr(ascii));
}

// The bytes as UTF-8 text, invalid sequences replaced; reuses the target's storage.
void assign_lossy(std::string& out, std::string_view bytes) {
  if (is_valid_utf8(bytes)) {
    out.assign(bytes);
  } else {
    out = base::utf8::lossy(bytes);
  }
}

// An element name as UTF-8: the part's own bytes when they are ASCII, else a lossy copy kept
// in `storage`.
std::string_view valid_name(std::string& storage, std::string_view name) {
  // The result points either into the part or into `storage`, so a later call with the same
  // storage can change a name handed out before.
  if (is_ascii(name)) return name;
  assign_lossy(storage, name);
  return storage;
}

// The names of the elements the passes read, each once: an empty prefix is any prefix.
struct ElementName {
  std::string_view prefix;
  std::string_view local;
  Element element;
};
// A local name may stand in one row only: element_of stops at the first row whose local name
// matches and doesn't look for a second one with another prefix.
constexpr ElementName kElementNames[] = {
    {"office", "text", Element::office_text},
    {"office", "body", Element::office_body},
    {"table", "table", Element::table},
    {"style", "style", Element::style},
    {"", "p", Element::p},
    {"", "h", Element::h},
    {"", "span", Element::span},
    {"", "a", Element::a},
    {"", "s", Element::s},
    {"", "tab", Element::tab},
    {"", "line-break", Element::line_break},
    {"", "list", Element::list},
    {"", "list-item", Element::list_item},
    {"", "list-header", Element::list_header},
    {"", "bookmark", Element::bookmark},
    {"", "bookmark-start", Element::bookmark_start},
    {"", "frame", Element::frame},
    {"", "image", Element::image},
    {"", "title", Element::title},
    {"", "desc", Element::desc},
    {"", "table-column", Element::table_column},
    {"", "table-row", Element::table_row},
    {"", "table-cell", Element::table_cell},
    {"", "covered-table-cell", Element::covered_table_cell},
    {"", "table-header-rows", Element::table_header_rows},
    {"", "note", Element::dropped},
    {"", "annotation", Element::dropped},
    {"", "text-box", Element::text_box},
    {"", "tracked-changes", Element::dropped},
    {"", "sequence-decls", Element::dropped},
    {"", "variable-decls", Element::dropped},
    {"", "user-field-decls", Element::dropped},
    {"", "index-title-template", Element::dropped},
    {"", "table-of-content-source", Element::dropped},
    {"", "forms", Element::dropped},
    {"", "automatic-styles", Element::automatic_styles},
    {"", "text-properties", Element::text_properties},
    {"", "paragraph-properties", Element::paragraph_properties},
    {"", "table-cell-properties", Element::table_cell_properties},
    {"", "table-column-properties", Element::table_column_properties},
    {"", "list-style", Element::list_style},
    {"", "list-level-style-number", Element::list_level_style_number},
    {"", "list-level-style-bullet", Element::list_level_style_bullet},
    {"", "list-level-style-image", Element::list_level_style_image},
    {"", "list-level-label-alignment", Element::list_level_label_alignment},
    {"", "outline-style", Element::outline_style},
    {"", "outline-level-style", Element::outline_level_style},
    {"", "page-layout", Element::page_layout},
    {"", "page-layout-properties", Element::page_layout_properties},
    {"", "master-page", Element::master_page},
    {"", "default-style", Element::default_style},
};

// The names by a hash of the local name, with open addressing: a name takes a probe or a few.
constexpr std::size_t kNameSlots = 128;
// Marks a free slot, so it can't also be a row index; the assertion below keeps the row count
// under it.
constexpr std::uint8_t kNoName = 0xFF;
// With less than half of the slots taken, a probe is sure to reach a free one. That is what ends
// the loop in element_of for an unknown name.
static_assert(std::size(kElementNames) < kNameSlots / 2 && std::size(kElementNames) < kNoName);

// Reads the first, middle and last characters, so the name must not be empty. For "p" (112) the
// sum is 31 + 784 + 336 + 112 = 1263, which gives slot 111.
constexpr std::size_t name_slot(std::string_view local) {
  const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(local[i])); };
  return (local.size() * 31 + at(0) * 7 + at(local.size() / 2) * 3 + at(local.size() - 1)) % kNameSlots;
}

constexpr std::array<std::uint8_t, kNameSlots> kNameTable = [] {
  std::array<std::uint8_t, kNameSlots> table{};
  table.fill(kNoName);
  for (std::size_t i = 0; i < std::size(kElementNames); ++i) {
    // A taken slot sends the row to the next one, wrapping from 127 to 0. element_of must step in
    // the same way, or it would miss rows that were moved on.
    std::size_t slot = name_slot(kElementNames[i].local);
    while (table[slot] != kNoName) slot = (slot + 1) % kNameSlots;
    table[slot] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

// The meta.xml pass. Each keyword element gives one keyword, whatever number of text items
// (text and references) its text arrives in.
struct MetaReader {
  enum class Field : std::uint8_t { none, title, initial_creator, creator, subject, description, keyword, created };

  ModelDoc& model;
  Field current = Field::none;
  // Separates the first text event of a keyword element from the later ones; both a start and an
  // end clear it.
  bool keyword_open = false;  // the current keyword element has started its keyword
  // Kept apart from the model until the pass is over, when read_meta joins them.
  std::vector<std::string> keywords;

  // Compares the whole qualified name, prefix included, unlike element_of, which accepts any
  // prefix for most names.
  static Field field_of(std::string_view name) {
    static constexpr std::pair<std::string_view, Field> kFields[] = {
        {"dc:title", Field::title},         {"meta:initial-creator", Field::initial_creator},
        {"dc:creator", Field::creator},     {"dc:subject", Field::subject},
        {"dc:description", Field::description}, {"meta:keyword", Field::keyword},
        {"meta:creation-date", Field::created},
    };
    for (const auto& [field_name, field] : kFields)
      if (name == field_name) return field;
    return Field::none;
  }

  void handle(const OdtEvent& event) {
    switch (event.kind) {
      case OdtEvent::Kind::start:
        // There is no stack of open elements: each start replaces the field, and each end clears
        // it. Text that follows a nested element therefore belongs to no field.
        current = field_of(event.name);
        keyword_open = false;
        return;
      case OdtEvent::Kind::end:
        current = Field::none;
        keyword_open = false;
        return;
      case OdtEvent::Kind::text: break;
    }
    switch (current) {
      case Field::none: return;
      // Appends rather than assigns, since "A &amp; B" arrives as text, a reference and text
      // again.
      case Field::title: model.title.append(event.text); return;
      case Field::initial_creator: model.author.append(event.text); return;
      case Field::creator:
        if (model.author.empty()) model.author.append(event.text);
        return;
      case Field::subject: model.subject.append(event.text); return;
      case Field::description: model.description.append(event.text); return;
      case Field::keyword:
        // The entry is made at the first text event, so a keyword element without text adds
        // nothing to the list.
        if (!keyword_open) {
          keywords.emplace_back();
          keyword_open = true;
        }
        keywords.back().append(event.text);
        return;
      case Field::created: model.created.append(event.text); return;
    }
  }
};

// A date without a zone loses its fraction of a second and gains "Z"; one with "Z", "+" or
// a "-" after the time's "T" (a negative offset) keeps its zone as written.
void normalise_created(std::string& created) {
  if (created.empty() || created.ends_with('Z') || created.find('+') != std::string::npos) return;
  // The search for "-" starts at the "T" because the hyphens of the date itself would otherwise
  // pass for an offset.
  const std::size_t t = created.find('T');
  if (t != std::string::npos && created.find('-', t) != std::string::npos) return;
  const std::size_t dot = created.find('.');
  // Cutting comes before the "Z" is added: "2020-05-06T07:08:09.123" becomes
  // "2020-05-06T07:08:09Z".
  if (dot != std::string::npos) created.resize(dot);
  created.push_back('Z');
}

// Whether the manifest marks content.xml as enciphered.
bool content_encrypted(std::span<const std::uint8_t> manifest) {
  bool in_content_entry = false;
  bool encrypted = false;
  EventReader events(manifest);
  while (const OdtEvent* event = events.next()) {
    if (event->kind == OdtEvent::Kind::start) {
      if (event->name == "manifest:file-entry") {
        // Each entry sets the flag anew. An entry without a path compares unequal to the optional
        // and counts as another part.
        in_content_entry = event->attributes().get("manifest:full-path") == std::optional<std::string_view>("content.xml");
      } else if (event->name == "manifest:encryption-data" && in_content_entry) {
        // Encryption data counts only between the start and end of the content.xml entry, so
        // another enciphered part alone doesn't refuse the document.
        encrypted = true;
      }
    } else if (event->kind == OdtEvent::Kind::end && event->name == "manifest:file-entry") {
      in_content_entry = false;
    }
  }
  return encrypted;
}

}  // namespace

Element element_of(std::string_view qualified) {
  const std::size_t colon = qualified.rfind(':');
  const std::string_view local = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
  // name_slot reads the first and last characters, so a name that ends in its colon has to leave
  // here.
  if (local.empty()) return Element::other;
  for (std::size_t slot = name_slot(local);; slot = (slot + 1) % kNameSlots) {
    const std::uint8_t index = kNameTable[slot];
    if (index == kNoName) return Element::other;
    const ElementName& named = kElementNames[index];
    // Another name sharing the probe path; the search goes on until the local name matches or a
    // free slot ends it.
    if (named.local != local) continue;
    // The colon's position must equal the prefix length, so "table:table" (colon at 5) matches
    // while "my-table:table" and a bare "table" don't. The prefix is compared as written; no
    // namespace is resolved.
    if (named.prefix.empty() || (colon == named.prefix.size() && qualified.starts_with(named.prefix)))
      return named.element;
    return Element::other;
  }
}

// Only notes the raw text. Parsing waits for the first get() or size(), so a tag whose attributes
// nobody asks for costs nothing more.
void Attributes::reset(std::string_view raw) {
  raw_ = raw;
  read_ = false;
}

// The first attribute of that name wins. The view points into the tag or into stored_, so it must
// be used or copied before these attributes are reset and read again.
std::optional<std::string_view> Attributes::get(std::string_view name) const {
  if (!read_) read();
  for (const Entry& entry : entries_) {
    if (entry.name != name) continue;
    if (entry.stored == kInTag) return entry.value;
    // The entry holds an index, and the view is made only now, when read() has finished adding
    // strings to stored_.
    return std::string_view(stored_[entry.stored]);
  }
  return std::nullopt;
}

std::size_t Attributes::size() const {
  if (!read_) read();
  return entries_.size();
}

void Attributes::read() const {
  read_ = true;
  entries_.clear();
  // Counts the strings used for this tag. Strings left in stored_ by earlier tags are overwritten
  // in turn, which reuses their storage.
  std::uint32_t stored = 0;
  std::size_t pos = 0;
  // Attributes past the cap are ignored without an error; malformed ones don't count towards it.
  while (entries_.size() < kMaxAttributes) {
    const auto attribute = xml::next_attribute(raw_, pos);
    if (!attribute) break;
    if (attribute->malformed) continue;
    Entry entry{.name = attribute->name, .value = attribute->value, .stored = kInTag};
    // A name is only ever compared with ASCII names, which a repaired name never equals: it
    // stays as written. A value is the tag's own bytes unless it needs resolving or repair.
    const bool plain = std::ranges::all_of(attribute->value, [](char c) {
      return c != '&' && static_cast<unsigned char>(c) < 0x80;
    });
    const bool has_reference = !plain && attribute->value.find('&') != std::string_view::npos;
    if (!plain && (has_reference || !is_valid_utf8(attribute->value))) {
      if (stored == stored_.size()) stored_.emplace_back();
      std::string& value = stored_[stored];
      std::optional<std::string> resolved;
      if (has_reference) resolved = xml::resolve_value(attribute->value);
      // "A&amp;B" is stored as "A&B". If the references can't be resolved, the value keeps its
      // written form, with only invalid UTF-8 repaired.
      assign_lossy(value, resolved ? std::string_view(*resolved) : attribute->value);
      entry.stored = stored++;
    }
    entries_.push_back(entry);
  }
}

const Attributes& OdtEvent::attributes() const {
  // End and text events get this empty set, so a caller can ask for an attribute without testing
  // the kind of event first.
  static const Attributes kNone;
  return kind == Kind::start && tag ? *tag : kNone;
}

EventReader::EventReader(std::span<const std::uint8_t> part) : reader_(as_text(part)) {}

// Returns a pointer to the one event_ member, which the next call overwrites; a caller that needs
// a name or text for longer must copy it. Null ends the pass.
const OdtEvent* EventReader::next() {
  // An empty element such as <text:s/> yields a start and then this end, so the passes see the
  // same pairs as for <text:s></text:s>. It comes before the budget check, so a started empty
  // element still gets its end.
  if (end_pending_) {
    // The end of an empty element: its start's element and name.
    end_pending_ = false;
    event_.kind = OdtEvent::Kind::end;
    event_.tag = nullptr;
    return &event_;
  }
  // A spent budget looks like the end of the part to the caller: the loop stops and no error is
  // reported from here.
  if (model::budget_spent()) return nullptr;
  const xml::Item item = reader_.next();
  event_.tag = nullptr;
  switch (item.kind) {
    case xml::ItemKind::eof:
    // Malformed XML stops the pass just as the end of the part does, and what was read up to that
    // point stands.
    case xml::ItemKind::error: return nullptr;
    case xml::ItemKind::start:
    case xml::ItemKind::empty:
      event_.kind = OdtEvent::Kind::start;
      event_.name = valid_name(name_, item.name);
      event_.element = element_of(event_.name);
      attributes_.reset(item.attributes);
      event_.tag = &attributes_;
      if (item.kind == xml::ItemKind::empty) {
        end_pending_ = true;
      } else {
        // Only elements with a separate end tag go on the stack; an empty element's end is
        // produced from event_ and pops nothing.
        open_.push_back(event_.element);
      }
      return &event_;
    case xml::ItemKind::end:
      // The pull reader has matched the end with its start.
      event_.kind = OdtEvent::Kind::end;
      event_.name = valid_name(name_, item.name);
      if (open_.empty()) {
        event_.element = element_of(event_.name);
      } else {
        // The element was worked out at the start tag, so its end takes the stored value instead
        // of hashing the name again.
        event_.element = open_.back();
        open_.pop_back();
      }
      return &event_;
    case xml::ItemKind::text:
      event_.kind = OdtEvent::Kind::text;
      event_.text = is_valid_utf8(item.text) ? item.text : std::string_view{};
      return &event_;
    case xml::ItemKind::cdata:
      assign_lossy(text_, item.text);
      event_.kind = OdtEvent::Kind::text;
      event_.text = text_;
      return &event_;
    case xml::ItemKind::reference: {
      std::optional<std::string> resolved = xml::resolve_reference(item.name);
      // A reference that can't be resolved becomes an empty text event, so the text around it is
      // kept.
      text_ = resolved ? std::move(*resolved) : std::string();
      event_.kind = OdtEvent::Kind::text;
      event_.text = text_;
      return &event_;
    }
  }
  return nullptr;
}

void read_meta(std::span<const std::uint8_t> part, ModelDoc& model) {
  MetaReader reader{.model = model, .current = MetaReader::Field::none, .keyword_open = false, .keywords = {}};
  EventReader events(part);
  while (const OdtEvent* event = events.next()) reader.handle(*event);
  std::string joined;
  for (std::size_t i = 0; i < reader.keywords.size(); ++i) {
    if (i > 0) joined.append(", ");
    joined.append(reader.keywords[i]);
  }
  model.keywords = std::move(joined);
  // Runs after the whole part is read, since the date may arrive in several text events and a "Z"
  // added early would land in the middle.
  normalise_created(model.created);
}

namespace {

// The package's parts in order; with a builder the body goes into it as it is read.
base::Result<ModelDoc> read_package(const container::zip::Source& source, model::DocumentBuilder* builder) {
  auto archive = container::zip::Archive::open(source);
  if (!archive) return base::fail("ODT: not a valid package (" + archive.error().text + ")");
  // A failed read has no value whatever the cause. The optional parts are then skipped; only
  // content.xml turns a failure into an error.
  const auto read_part = [&](std::string_view name) { return archive->read(name, kMaxEntryBytes); };

  // A package without a mimetype entry is let through; only an entry that names another type
  // refuses it.
  if (auto mimetype = read_part("mimetype")) {
    const std::string decoded = base::utf8::lossy(as_text(*mimetype));
    const std::string_view type = base::trim_ascii_space(decoded, base::kXmlSpace);
    // A prefix test, so the type of text templates, which ends in "-template", is accepted too.
    if (!type.starts_with("application/vnd.oasis.opendocument.text")) {
      // The entry's bytes are shown only when they read as a media type.
      const bool printable = !type.empty() && type.size() <= 100 &&
                             std::ranges::all_of(type, [](char c) { return c > 0x20 && c < 0x7F; });
      return base::fail("ODT: not a text document (" +
                        (printable ? std::string(type) : std::string("its mimetype entry names no media type")) + ")");
    }
  }
  // Tested before content.xml is parsed, because enciphered bytes would not read as XML and the
  // user would get a less useful result.
  if (auto manifest = read_part("META-INF/manifest.xml"); manifest && content_encrypted(*manifest))
    return base::fail("ODT: encrypted or password-protected documents are not supported");
  const auto content = read_part("content.xml");
  if (!content) {
    // The read failed either way; the recorded size tells a part over the limit from one that is
    // absent, so the message can say which.
    if (const auto size = archive->recorded_size("content.xml"); size && *size > kMaxEntryBytes) {
      return base::fail("ODT: limit exceeded: part content.xml declares " + std::to_string(*size) + " bytes");
    }
    return base::fail("ODT: content.xml is missing");
  }

  OdtStyles styles;
  // Named styles must be in place before the body is read, because read_content looks them up. The
  // false marks this part as not being content.xml.
  if (auto part = read_part("styles.xml")) read_styles(styles, *part, false);

  ModelDoc model;
  if (auto meta = read_part("meta.xml")) read_meta(*meta, model);

  // Adds up the picture bytes of the whole document, not of one picture; a picture loaded twice
  // counts twice.
  std::uint64_t budget = 0;
  bool spent = false;
  const PictureLoader pictures = [&](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
    if (spent) return std::nullopt;
    auto data = read_part(path);
    if (!data) return std::nullopt;
    budget += data->size();
    if (budget > kPictureBudget) {
      // The picture that passes the limit is dropped, and from then on all others are refused
      // without being read, even small ones.
      spent = true;
      return std::nullopt;
    }
    return data;
  };
  OdtContent body = read_content(*content, styles, pictures, builder);
  // Has to follow the body, which reports the first page. The defaults come back in a model of
  // their own and are moved over field by field, so the metadata already in `model` stays.
  ModelDoc defaults = document_defaults(styles, body.first_page);
  model.page = std::move(defaults.page);
  model.default_font = std::move(defaults.default_font);
  model.default_size = defaults.default_size;
  model.default_size_complex = defaults.default_size_complex;
  model.default_spacing = defaults.default_spacing;
  model.blocks = std::move(body.blocks);
  return model;
}

}  // namespace

// Without a builder the body's blocks come back inside the model.
base::Result<ModelDoc> read_model(std::span<const std::uint8_t> bytes) {
  return read_package(container::zip::Source(bytes), nullptr);
}

base::Result<doc::Document> read_odt(std::span<const std::uint8_t> bytes) { return read_odt(container::zip::Source(bytes)); }

// The body goes into the document as it is read: the whole model never exists at once.
base::Result<doc::Document> read_odt(const container::zip::Source& source) {
  return base::within_read_budget([&source]() -> base::Result<doc::Document> {
    // Lives inside the budgeted call. If the package fails, the error is returned and whatever the
    // builder had gathered goes with it.
    model::DocumentBuilder builder;
    auto metadata = read_package(source, &builder);
    if (!metadata) return std::unexpected(std::move(metadata.error()));
    return builder.finish(*metadata);
  });
}

}  // namespace formats::odt
