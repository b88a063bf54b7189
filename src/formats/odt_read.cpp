// Reading a package: its parts in order, the events of the passes, the metadata and the
// errors of the reader.
#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "base/utf8.h"
#include "container/zip.h"
#include "formats/odt.h"
#include "formats/xml_attr.h"
#include "formats/xml_pull.h"

namespace formats::odt {
namespace {

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool is_ascii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool is_valid_utf8(std::string_view s) { return is_ascii(s) || base::utf8::is_valid(s); }

// The bytes as UTF-8 text, invalid sequences replaced; reuses the target's storage.
void assign_lossy(std::string& out, std::string_view bytes) {
  if (is_ascii(bytes)) {
    out.assign(bytes);
  } else {
    out = base::utf8::lossy(bytes);
  }
}

// An element name as UTF-8: the part's own bytes when they are ASCII, else a lossy copy kept
// in `storage`.
std::string_view valid_name(std::string& storage, std::string_view name) {
  if (is_ascii(name)) return name;
  assign_lossy(storage, name);
  return storage;
}

// The meta.xml pass. Each keyword element gives one keyword, whatever number of text items
// (text and references) its text arrives in.
struct MetaReader {
  std::optional<std::string> current;
  bool keyword_open = false;  // the current keyword element has started its keyword
  ModelDoc& model;
  std::vector<std::string> keywords;

  void handle(const OdtEvent& event) {
    switch (event.kind) {
      case OdtEvent::Kind::start:
        current = std::string(event.name);
        keyword_open = false;
        return;
      case OdtEvent::Kind::end:
        current.reset();
        keyword_open = false;
        return;
      case OdtEvent::Kind::text: break;
    }
    if (!current) return;
    const std::string& name = *current;
    if (name == "dc:title") {
      model.title.append(event.text);
    } else if (name == "meta:initial-creator") {
      model.author.append(event.text);
    } else if (name == "dc:creator") {
      if (model.author.empty()) model.author.append(event.text);
    } else if (name == "dc:subject") {
      model.subject.append(event.text);
    } else if (name == "dc:description") {
      model.description.append(event.text);
    } else if (name == "meta:keyword") {
      if (!keyword_open) {
        keywords.emplace_back();
        keyword_open = true;
      }
      keywords.back().append(event.text);
    } else if (name == "meta:creation-date") {
      model.created.append(event.text);
    }
  }
};

// A date without a zone loses its fraction of a second and gains "Z"; one with "Z", "+" or
// a "-" after the time's "T" (a negative offset) keeps its zone as written.
void normalise_created(std::string& created) {
  if (created.empty() || created.ends_with('Z') || created.find('+') != std::string::npos) return;
  const std::size_t t = created.find('T');
  if (t != std::string::npos && created.find('-', t) != std::string::npos) return;
  const std::size_t dot = created.find('.');
  if (dot != std::string::npos) created.resize(dot);
  created.push_back('Z');
}

// Whether the manifest marks content.xml as enciphered.
bool content_encrypted(std::span<const std::uint8_t> manifest) {
  bool in_content_entry = false;
  bool encrypted = false;
  for_each_event(manifest, [&](const OdtEvent& event) {
    if (event.kind == OdtEvent::Kind::start) {
      if (event.name == "manifest:file-entry") {
        in_content_entry = xml_attr(event.attributes(), "manifest:full-path") == std::optional<std::string_view>("content.xml");
      } else if (event.name == "manifest:encryption-data" && in_content_entry) {
        encrypted = true;
      }
    } else if (event.kind == OdtEvent::Kind::end && event.name == "manifest:file-entry") {
      in_content_entry = false;
    }
  });
  return encrypted;
}

}  // namespace

const Attributes& OdtEvent::attributes() const {
  static const Attributes kNone;
  if (kind != Kind::start || !storage) return kNone;
  if (!parsed) {
    start_attributes(raw_attributes, *storage);
    parsed = true;
  }
  return *storage;
}

std::string_view local_name(std::string_view qualified) {
  const std::size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

void start_attributes(std::string_view raw, Attributes& out) {
  // The pairs of the previous tag keep their storage for this one.
  std::size_t count = 0;
  std::size_t pos = 0;
  while (count < kMaxAttributes) {
    auto attribute = xml::next_attribute(raw, pos);
    if (!attribute) break;
    if (attribute->malformed) continue;
    if (count == out.size()) out.emplace_back();
    auto& [name, value] = out[count++];
    assign_lossy(name, attribute->name);
    if (attribute->value.find('&') == std::string_view::npos) {
      assign_lossy(value, attribute->value);
    } else if (std::optional<std::string> resolved = xml::resolve_value(attribute->value)) {
      value = std::move(*resolved);
    } else {
      assign_lossy(value, attribute->value);
    }
  }
  out.resize(count);
}

void for_each_event(std::span<const std::uint8_t> part, const std::function<void(const OdtEvent&)>& handler) {
  xml::PullReader reader(as_text(part));
  Attributes attributes;
  std::string name;
  std::string text;
  while (!model::budget_spent()) {
    const xml::Item item = reader.next();
    OdtEvent event;
    switch (item.kind) {
      case xml::ItemKind::eof:
      case xml::ItemKind::error: return;
      case xml::ItemKind::start:
      case xml::ItemKind::empty: {
        event.kind = OdtEvent::Kind::start;
        event.name = valid_name(name, item.name);
        event.raw_attributes = item.attributes;
        event.storage = &attributes;
        handler(event);
        if (item.kind == xml::ItemKind::empty) {
          OdtEvent end;
          end.kind = OdtEvent::Kind::end;
          end.name = event.name;
          handler(end);
        }
        continue;
      }
      case xml::ItemKind::end:
        event.kind = OdtEvent::Kind::end;
        event.name = valid_name(name, item.name);
        handler(event);
        continue;
      case xml::ItemKind::text:
        event.kind = OdtEvent::Kind::text;
        event.text = is_valid_utf8(item.text) ? item.text : std::string_view{};
        handler(event);
        continue;
      case xml::ItemKind::cdata:
        assign_lossy(text, item.text);
        event.kind = OdtEvent::Kind::text;
        event.text = text;
        handler(event);
        continue;
      case xml::ItemKind::reference: {
        std::optional<std::string> resolved = xml::resolve_reference(item.name);
        text = resolved ? std::move(*resolved) : std::string();
        event.kind = OdtEvent::Kind::text;
        event.text = text;
        handler(event);
        continue;
      }
    }
  }
}

void read_meta(std::span<const std::uint8_t> part, ModelDoc& model) {
  MetaReader reader{.current = std::nullopt, .keyword_open = false, .model = model, .keywords = {}};
  for_each_event(part, [&](const OdtEvent& event) { reader.handle(event); });
  std::string joined;
  for (std::size_t i = 0; i < reader.keywords.size(); ++i) {
    if (i > 0) joined.append(", ");
    joined.append(reader.keywords[i]);
  }
  model.keywords = std::move(joined);
  normalise_created(model.created);
}

base::Result<ModelDoc> read_model(std::span<const std::uint8_t> bytes) {
  auto archive = container::zip::Archive::open(bytes);
  if (!archive) return base::fail("ODT: not a valid package (" + archive.error().text + ")");
  const auto read_part = [&](std::string_view name) { return archive->read(name, kMaxEntryBytes); };

  if (auto mimetype = read_part("mimetype")) {
    const std::string decoded = base::utf8::lossy(as_text(*mimetype));
    const std::string_view type = base::trim_ascii_space(decoded, base::kXmlSpace);
    if (!type.starts_with("application/vnd.oasis.opendocument.text")) {
      // The entry's bytes are shown only when they read as a media type.
      const bool printable = !type.empty() && type.size() <= 100 &&
                             std::ranges::all_of(type, [](char c) { return c > 0x20 && c < 0x7F; });
      return base::fail("ODT: not a text document (" +
                        (printable ? std::string(type) : std::string("its mimetype entry names no media type")) + ")");
    }
  }
  if (auto manifest = read_part("META-INF/manifest.xml"); manifest && content_encrypted(*manifest))
    return base::fail("ODT: encrypted or password-protected documents are not supported");
  const auto content = read_part("content.xml");
  if (!content) {
    if (const auto size = archive->recorded_size("content.xml"); size && *size > kMaxEntryBytes) {
      return base::fail("ODT: limit exceeded: part content.xml declares " + std::to_string(*size) + " bytes");
    }
    return base::fail("ODT: content.xml is missing");
  }

  OdtStyles styles;
  if (auto part = read_part("styles.xml")) read_styles(styles, *part, false);

  ModelDoc model;
  if (auto meta = read_part("meta.xml")) read_meta(*meta, model);

  std::uint64_t budget = 0;
  bool spent = false;
  const PictureLoader pictures = [&](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
    if (spent) return std::nullopt;
    auto data = read_part(path);
    if (!data) return std::nullopt;
    budget += data->size();
    if (budget > kPictureBudget) {
      spent = true;
      return std::nullopt;
    }
    return data;
  };
  OdtContent body = read_content(*content, styles, pictures);
  model.blocks = std::move(body.blocks);
  model.page = body.first_page;
  model.default_font = styles.default_font;
  model.default_size = styles.default_size;
  return model;
}

base::Result<doc::Document> read_odt(std::span<const std::uint8_t> bytes) {
  const model::ReadBudget budget;
  auto model = read_model(bytes);
  if (std::optional<std::string> limit = budget.exceeded()) return base::fail(std::move(*limit));
  if (!model) return std::unexpected(std::move(model.error()));
  return model::to_document(*model);
}

}  // namespace formats::odt
