// The state of one DOCX read: the document being built, the package it comes from, and the
// maps that let later part readers find what earlier ones recorded. Created once the main
// part has been accepted, passed by reference to every read function, dropped when the
// document is returned.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "doc/document_fwd.h"
#include "doc/inline_object.h"
#include "docx/package.h"
#include "docx/xml.h"

namespace docx::read {

class PartsAhead;

struct ReadContext {
  // Budget of drawing path elements a whole read may produce.
  static constexpr std::uint64_t kPathBudget = 2'000'000;

  // The document being built lives apart from the context, which then names it only by
  // declaration: the readers that change it include the model (doc/document.h) themselves,
  // and an edit of the model rebuilds those, not every reader.
  std::unique_ptr<doc::Document> owned_doc;
  doc::Document& doc;
  // Theme Latin typefaces; theme font references in run properties resolve to them.
  std::string major_font;
  std::string minor_font;
  // Style ids of the file that the model keeps under another id.
  std::map<std::string, std::string, std::less<>> style_renames;
  // The main document part's name.
  std::string part_name;
  // The kind of note whose text is being read, and its part id; none and 0 elsewhere.
  std::optional<doc::NoteKind> note_kind;
  std::uint32_t current_part = 0;
  std::shared_ptr<const Package> package;
  // The parts the read parses ahead on the workers; none reads every part in its turn.
  PartsAhead* ahead = nullptr;
  // One revision per distinct (kind, author, date).
  std::map<std::tuple<doc::RevisionKind, std::string, std::string>, std::uint32_t> revision_ids;
  // Picture part name -> media name, so that a picture part is stored once.
  std::map<std::string, std::string, std::less<>> media_by_part;
  // Media name as first formed -> the next suffix to try when it is taken.
  std::map<std::string, std::uint64_t, std::less<>> media_name_suffixes;
  // Header or footer part name -> part id, one part however many sections refer to it.
  std::map<std::string, std::uint32_t, std::less<>> header_footer_parts;
  // Note id of the file -> part id.
  std::map<std::int64_t, std::uint32_t> footnote_ids;
  std::map<std::int64_t, std::uint32_t> endnote_ids;
  // Comment id text -> comment key, and the comments whose end mark is placed.
  std::map<std::string, std::uint32_t, std::less<>> comment_ids;
  std::set<std::uint32_t> anchored_comments;
  // Bookmark id text -> name of every bookmark start read so far.
  std::map<std::string, std::string, std::less<>> open_bookmarks;
  // Parsed parts by name; none records a part that is missing or does not parse.
  std::map<std::string, std::shared_ptr<const XmlTree>, std::less<>> parsed_parts;
  std::uint64_t path_budget = kPathBudget;
  // Chart and diagram drawings already converted, by (part name, width, height, kind).
  std::map<std::tuple<std::string, float, float, doc::GraphicKind>, doc::Shared<doc::Graphic>>
      geometry_cache;
  // Loaded from the package on first need.
  std::optional<ContentTypes> content_types;
  // Parts of embedded objects collected while reading, for the manifest.
  std::map<std::string, package::ManifestPart> embedded_parts;
  // The kinds of content met that the model has no place for, a bit per doc::NotKept. The
  // property readers, which see the context read-only, note them too.
  // Atomic: paragraphs read ahead on the workers note them too.
  mutable std::atomic<std::uint32_t> not_kept = 0;

  void note_not_kept(doc::NotKept kind) const {
    not_kept.fetch_or(1u << static_cast<unsigned>(kind), std::memory_order_relaxed);
  }

  // An empty document, no package; the theme fonts of a new document's settings.
  ReadContext();
  ReadContext(doc::Document document, std::shared_ptr<const Package> pkg, std::string main_part);
  ~ReadContext();
};

// What Package::xml_part answers for the part, from the parts parsed ahead when the read
// started it; nothing without a package.
std::optional<DocxResult<XmlTree>> xml_part(ReadContext& ctx, std::string_view name);
// What Package::relationships answers for the part, its relationships part likewise; empty
// without a package.
std::vector<Relationship> relationships(ReadContext& ctx, std::string_view source);

// Notes a content control unless it is the one around a table of contents, which the writer
// makes again.
void note_content_control(const ReadContext& ctx, const XmlElement& sdt);

// The model's id for a style id written in the file: the renamed id when the file's id was
// renamed (even to an empty id), else the id itself.
std::string map_style_id(const ReadContext& ctx, std::string_view id);

}  // namespace docx::read
