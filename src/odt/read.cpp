// Reading a package: its parts in order (settings, styles with the master pages' headers and
// footers, metadata, content), the document assembled from them, and the reader's errors.
#include "odt/read.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "base/utf8.h"
#include "doc/table_fit.h"
#include "odt/read_content.h"
#include "odt/read_context.h"
#include "odt/read_pages.h"
#include "odt/read_styles.h"
#include "odt/read_xml.h"

namespace odt {
namespace {

using read::Element;
using read::Event;
using read::EventReader;

// 256 MiB (256 x 1024 x 1024). This is the cap handed to each archive read below, and the size
// content.xml is measured against when its read fails.
inline constexpr std::uint64_t kMaxEntryBytes = 268'435'456;  // one package entry
// Counted over the bytes of the pictures as read from the package; a total of exactly this many
// still passes.
inline constexpr std::uint64_t kPictureBudget = 268'435'456;  // all pictures of a document

// The meta.xml pass into the core properties. Each keyword element gives one keyword,
// whatever number of text items (text and references) its text arrives in.
void read_meta(std::span<const std::uint8_t> part, doc::CoreProps& core) {
  enum class Field : std::uint8_t { none, title, initial_creator, creator, subject, description, keyword, created, date };
  static constexpr std::pair<std::string_view, Field> kFields[] = {
      {"dc:title", Field::title},         {"meta:initial-creator", Field::initial_creator},
      {"dc:creator", Field::creator},     {"dc:subject", Field::subject},
      {"dc:description", Field::description}, {"meta:keyword", Field::keyword},
      {"meta:creation-date", Field::created}, {"dc:date", Field::date},
  };
  // The field that text goes to now. The start tag of a known element sets it; any other tag, an
  // end tag included, clears it, so white space between elements lands nowhere.
  Field current = Field::none;
  bool keyword_open = false;
  std::vector<std::string> keywords;
  std::string author;
  std::string creator;
  std::string created;
  std::string modified;
  EventReader events(part);
  while (const Event* event = events.next()) {
    if (event->kind != Event::Kind::text) {
      current = Field::none;
      if (event->kind == Event::Kind::start)
        for (const auto& [name, field] : kFields)
          if (event->name == name) current = field;
      // Closing the keyword at each tag keeps two keyword elements apart, while text that arrives
      // in pieces inside one element still joins one entry.
      keyword_open = false;
      continue;
    }
    switch (current) {
      case Field::none: break;
      case Field::title: core.title.append(event->text); break;
      case Field::initial_creator: author.append(event->text); break;
      case Field::creator: creator.append(event->text); break;
      case Field::subject: core.subject.append(event->text); break;
      case Field::description: core.description.append(event->text); break;
      case Field::keyword:
        // The first piece of text opens the entry, so an empty keyword element adds none.
        if (!keyword_open) {
          keywords.emplace_back();
          keyword_open = true;
        }
        keywords.back().append(event->text);
        break;
      case Field::created: created.append(event->text); break;
      case Field::date: modified.append(event->text); break;
    }
  }
  // The one who made the document, else the one who saved it last.
  core.creator = author.empty() ? creator : author;
  // With no initial creator, one name fills both creator and lastModifiedBy.
  core.lastModifiedBy = creator;
  // Keywords "red" and "blue" become "red, blue"; no separator stands before the first.
  for (std::size_t i = 0; i < keywords.size(); ++i) core.keywords.append(i > 0 ? ", " : "").append(keywords[i]);
  core.created = read::normalised_date(std::move(created));
  core.modified = read::normalised_date(std::move(modified));
}

// Whether the manifest marks content.xml as enciphered.
bool content_encrypted(std::span<const std::uint8_t> manifest) {
  bool in_content_entry = false;
  bool encrypted = false;
  EventReader events(manifest);
  while (const Event* event = events.next()) {
    if (event->kind == Event::Kind::start) {
      if (event->name == "manifest:file-entry") {
        // Set anew at each entry, so encryption data counts for the entry it stands in and not for
        // a later one.
        in_content_entry = event->attributes().is("manifest:full-path", "content.xml");
      } else if (event->name == "manifest:encryption-data" && in_content_entry) {
        encrypted = true;
      }
    } else if (event->kind == Event::Kind::end && event->name == "manifest:file-entry") {
      in_content_entry = false;
    }
  }
  return encrypted;
}

// Whether settings.xml says tab stops count from the page's margin rather than the indent.
bool tabs_from_margin(std::span<const std::uint8_t> settings) {
  bool in_item = false;
  std::string value;
  EventReader events(settings);
  while (const Event* event = events.next()) {
    if (event->kind == Event::Kind::start) {
      in_item = event->name == "config:config-item" &&
                event->attributes().is("config:name", "TabsRelativeToIndent");
    } else if (event->kind == Event::Kind::text && in_item) {
      value.append(event->text);
    } else if (event->kind == Event::Kind::end && in_item) {
      // The item's end settles the answer, and the rest of the part is not read. The setting is
      // worded the other way round: "false" for relative to the indent means from the margin,
      // hence true here.
      return base::trim_ascii_space(value, base::kXmlSpace) == "false";
    }
  }
  // Without the item, stops count from the indent.
  return false;
}

// The styles of styles.xml, with the stories of its master pages' headers and footers.
void read_styles_part(read::Context& ctx, read::Pages& pages, std::span<const std::uint8_t> part) {
  read::StylePass pass(ctx.styles, false);
  read::ContentReader stories(ctx, pages);
  // The master page's index and the header or footer slot that the story being read belongs to;
  // empty while none is open.
  std::optional<std::pair<std::size_t, read::HeaderSlot>> open;
  EventReader events(part);
  while (const Event* event = events.next()) {
    pass.handle(*event);
    stories.handle(*event);
    // Asked after both readers have had the start tag: begin_story records the depth counted by
    // then, and the story ends when the depth falls below it. With the header's tag at depth 5 it
    // records 5, and the end tag brings the depth to 4. Begun before the tag was handled, it would
    // record 4 and outlive its element.
    if (auto started = pass.take_story_start()) {
      stories.begin_story(read::StoryKind::header);
      open = started;
    }
    if (auto blocks = stories.take_story(); blocks && open) {
      ctx.styles.master_pages[open->first].stories[static_cast<std::size_t>(open->second)] = std::move(*blocks);
      open.reset();
    }
  }
  // A part that stops inside a header or footer still gives the story read so far; with no story
  // open this does nothing.
  stories.finish();
  if (auto blocks = stories.take_story(); blocks && open)
    ctx.styles.master_pages[open->first].stories[static_cast<std::size_t>(open->second)] = std::move(*blocks);
}

// The styles of content.xml's head, then its body.
void read_content_part(read::Context& ctx, read::Pages& pages, std::span<const std::uint8_t> part) {
  read::StylePass head(ctx.styles, true);
  read::ContentReader body(ctx, pages);
  bool in_head = true;
  EventReader events(part);
  while (const Event* event = events.next()) {
    // Cleared before the head's pass is offered the event, so office:body itself is already
    // outside the styles.
    if (in_head && event->starts(Element::office_body)) in_head = false;
    if (in_head) head.handle(*event);
    // The body reader gets the head's events too: it ignores them until office:text opens a story,
    // but counts its depth from them.
    body.handle(*event);
  }
  body.finish();
}

// A comment whose range never ended ends where it starts.
void close_open_ranges(doc::Document& d, const std::set<std::uint32_t>& open) {
  if (open.empty()) return;
  const doc::StoryRef root = doc::StoryRef::body();
  for (const doc::StoryRef& story : d.reachable_stories(std::span(&root, 1))) {
    doc::Blocks* blocks = d.story_blocks_mut(story);
    if (!blocks) continue;
    for (const doc::Path& path : d.para_paths(story)) {
      const doc::Paragraph* p = d.para_at(story, path);
      if (!p) continue;
      for (std::size_t k = 0; k < p->objects.size(); ++k) {
        const auto* start = p->objects[k].get_if<doc::InlineObject::CommentStart>();
        if (!start || !open.contains(start->id)) continue;
        auto mutable_p = d.para_mut(story, path);
        if (!mutable_p) break;
        // The k-th placeholder's offset.
        std::size_t at = 0;
        // Objects and placeholders stand in the same order, so counting placeholders finds the
        // object's place. With k = 1 the first hit is passed over, the search goes on behind it,
        // and the second hit is the one wanted.
        for (std::size_t seen = 0;; ++seen) {
          at = (*mutable_p)->text.find(doc::kObjectPlaceholder, at);
          if (seen == k || at == std::string::npos) break;
          at += doc::kObjectPlaceholder.size();
        }
        if (at == std::string::npos) break;
        (void)(*mutable_p)->insert_object(at + doc::kObjectPlaceholder.size(), doc::InlineObject::CommentEnd{start->id},
                                          doc::CharProps{});
        break;
      }
    }
  }
}

// The document's settings from the styles: the notes' numbers, the default tab stops.
void settle(read::Context& ctx) {
  doc::Settings& settings = ctx.doc.settings;
  // A format the styles do not state leaves the document's default standing.
  if (ctx.styles.notes.footnote) settings.footnoteFormat = *ctx.styles.notes.footnote;
  if (ctx.styles.notes.endnote) settings.endnoteFormat = *ctx.styles.notes.endnote;
  // Kept between 1 and 1584: a stated 0 becomes 1, and 2000 becomes 1584.
  if (ctx.styles.default_tab) settings.defaultTab = std::clamp(*ctx.styles.default_tab, 1.0f, 1584.0f);
}

// What the file held that the document has no place for, said once each.
void note_what_was_left(read::Context& ctx) {
  // One bit for each enumerator: a not_kept of binary 101 lists the kinds numbered 0 and 2,
  // however often each was met.
  for (std::size_t k = 0; k < doc::enum_count<doc::NotKept>(); ++k)
    if (ctx.not_kept & (1u << k)) ctx.doc.notKept.push_back(static_cast<doc::NotKept>(k));
  if (ctx.not_kept & (1u << static_cast<unsigned>(doc::NotKept::UnreadPictures)))
    base::note_read_change("pictures stored in a form this program cannot read were left out");
  if (ctx.not_kept & (1u << static_cast<unsigned>(doc::NotKept::DrawingCanvases)))
    base::note_read_change("drawings of kinds this program does not have (polygons, paths, connectors) were left out");
  for (const std::string& what : ctx.left_out) base::note_read_change(what);
  if (ctx.parts_left_out > 0) {
    // The text below spells the limit out, so changing the constant stops the build until the text
    // follows.
    static_assert(read::kMaxParts == 200'000, "the note names the limit");
    base::note_read_change(fmt::format(
        "{} notes, comments, headers, footers or text boxes past the 200,000 parts a document keeps were left out",
        ctx.parts_left_out));
  }
}

// Refuses in turn a broken archive, another kind of document, an enciphered one and one without
// content.xml, then fills a document from the parts. Missing settings, styles or metadata are
// passed over.
base::Result<doc::Document> read_package(const container::zip::Source& source) {
  auto archive = container::zip::Archive::open(source);
  if (!archive) return base::fail("ODT: not a valid package (" + archive.error().text + ")");
  const auto read_part = [&](std::string_view name) { return archive->read(name, kMaxEntryBytes); };

  // A package without a readable mimetype entry is let through; an entry that names something else
  // is refused.
  if (auto mimetype = read_part("mimetype")) {
    const std::string decoded = base::utf8::lossy(read::as_text(*mimetype));
    const std::string_view type = base::trim_ascii_space(decoded, base::kXmlSpace);
    // A prefix test, so the template type, which goes on with "-template", passes as well.
    if (!type.starts_with("application/vnd.oasis.opendocument.text")) {
      // The entry's bytes are shown only when they read as a media type.
      const bool printable = !type.empty() && type.size() <= 100 &&
                             std::ranges::all_of(type, [](char c) { return c > 0x20 && c < 0x7F; });
      return base::fail("ODT: not a text document (" +
                        (printable ? std::string(type) : std::string("its mimetype entry names no media type")) + ")");
    }
  }
  // Tested before content.xml is read, so that an enciphered document is reported as such. A
  // missing manifest counts as not enciphered.
  if (auto manifest = read_part("META-INF/manifest.xml"); manifest && content_encrypted(*manifest))
    return base::fail("ODT: encrypted or password-protected documents are not supported");
  const auto content = read_part("content.xml");
  if (!content) {
    // The read fails for an oversized part as it does for an absent one; the size the archive
    // records tells the two apart.
    if (const auto size = archive->recorded_size("content.xml"); size && *size > kMaxEntryBytes)
      return base::fail("ODT: limit exceeded: part content.xml declares " + std::to_string(*size) + " bytes");
    return base::fail("ODT: content.xml is missing");
  }

  doc::Document document;
  read::Styles styles;
  read::Context ctx(document, styles);
  read::Pages pages(ctx);
  std::uint64_t budget = 0;
  bool spent = false;
  ctx.pictures = [&](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
    // Once one picture has passed the budget, later ones are refused unread, however small: after
    // 200 MiB, a picture of 60 MiB brings the sum to 260, over 256, and ends it.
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
  ctx.entries = read_part;

  // Set before the styles are read, so the flag already stands for them; without settings.xml it
  // keeps its default.
  if (auto settings = read_part("settings.xml")) styles.tabs_from_indent = !tabs_from_margin(*settings);
  // Has to come before the content, which looks its styles up and shares the same pages object.
  if (auto part = read_part("styles.xml")) read_styles_part(ctx, pages, *part);
  if (auto meta = read_part("meta.xml")) read_meta(*meta, document.core);
  read_content_part(ctx, pages, *content);
  // The steps below are for a whole document. The caller asks the budget before it looks at this
  // result, so a read that hit a limit becomes a failure there.
  if (base::budget_spent()) return document;

  // Taken once the content is read, since its paragraphs and spans look their styles up through
  // the same ctx.sheet.
  document.styles = ctx.sheet.sheet();
  settle(ctx);
  read::grow_text_boxes(document, ctx.growing_boxes);
  close_open_ranges(document, ctx.open_ranges);
  doc::fit_tables(document);
  doc::ensure_trailing_paragraphs(document);
  note_what_was_left(ctx);
  return document;
}

}  // namespace

base::Result<Opened> read_odt(std::span<const std::uint8_t> bytes) { return read_odt(container::zip::Source(bytes)); }

base::Result<Opened> read_odt(const container::zip::Source& package) {
  // Opened before the package is touched, because the read counts against the budget open on this
  // thread.
  const base::ReadBudget budget;
  base::Result<doc::Document> read = read_package(package);
  // Asked before the result, because a read cut short by a limit returns its part-filled document
  // as a success.
  if (std::optional<std::string> limit = budget.exceeded()) return base::fail(std::move(*limit));
  if (!read) return std::unexpected(std::move(read.error()));
  return Opened{std::move(*read), budget.changes()};
}

}  // namespace odt
