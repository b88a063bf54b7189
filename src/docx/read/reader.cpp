/*
 * Reads a whole docx: opens the package, finds the main part, starts parsing the parts ahead of
 * need and then runs the readers one after another on one shared ReadContext. Document-level parts
 * come before the body, and the package extras after it. Passes over the finished document then
 * fit the tables, add trailing paragraphs and list what could not be kept. A package that cannot
 * be opened, a main part that is missing, unparsable or not a Word document, or a spent budget
 * fails the read; an unreadable secondary part is logged and skipped.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/read_budget.h"
#include "doc/char_props.h"
#include "doc/table_fit.h"
#include "docx/encryption.h"
#include "docx/log.h"
#include "docx/package.h"
#include "docx/read.h"
#include "docx/read/ahead.h"
#include "docx/read/body.h"
#include "docx/read/comments.h"
#include "docx/read/notes.h"
#include "docx/read/numbering.h"
#include "docx/read/props.h"
#include "docx/read/sections.h"
#include "docx/read/settings.h"
#include "docx/read/styles.h"
#include "docx/read/theme.h"
#include "docx/read/vba.h"

namespace docx {
namespace {

constexpr std::string_view kDefaultMainPart = "word/document.xml";
constexpr std::string_view kDefaultCoreProps = "docProps/core.xml";
// Where a document without a compatibility setting stands.
constexpr std::uint32_t kCompatModeWithoutSettings = 12;

// Package order decides between several relationships of one type. The pointer leads into the
// span's storage, so the caller must keep the list alive.
const Relationship* first_of_type(std::span<const Relationship> rels, std::string_view type) {
  for (const Relationship& r : rels)
    if (package::rel_type_matches(r.type, type)) return &r;
  return nullptr;
}

// A colour that does not parse leaves the page colour setting as it was.
void read_page_color(read::ReadContext& ctx, const XmlElement& root) {
  const XmlElement* background = root.child("w:background");
  if (!background) return;
  if (const auto color = background->attr("w:color"))
    if (const auto rgb = doc::parse_hex_color(*color)) ctx.doc.settings.pageColor = rgb;
}

void read_body(read::ReadContext& ctx, const XmlElement& root,
               std::span<const Relationship> rels) {
  const XmlElement* body = root.child("w:body");
  if (!body) return;
  // The state spans all blocks of the body. Marks still pending after the last block are flushed
  // into the blocks before the table-of-contents fields are moved, and the list enters the
  // document only after both steps.
  read::StoryState state;
  doc::Blocks blocks;
  read::read_body_blocks(ctx, state, *body, rels, blocks);
  read::flush_pending_marks(state, blocks);
  read::move_toc_fields(blocks);
  ctx.doc.body = std::move(blocks);
  // A w:sectPr directly under the body describes the last section.
  if (const XmlElement* sect_pr = body->child("w:sectPr"))
    ctx.doc.lastSection = read::read_section(ctx, *sect_pr, rels);
}

// The target of the first relationship of the type when it is internal and the package
// holds it; none otherwise.
std::optional<std::string> internal_part(const read::ReadContext& ctx,
                                         std::span<const Relationship> rels,
                                         std::string_view type) {
  // Just the first match is considered: if it is external or its part is missing, a later
  // relationship of the same type is not tried. The context must have a package, which is
  // dereferenced unchecked.
  const Relationship* rel = first_of_type(rels, type);
  if (!rel || rel->external || !ctx.package->part(rel->target)) return std::nullopt;
  return rel->target;
}

// Theme, styles, numbering, settings, notes and comments, in this order: each later reader
// sees what the earlier ones recorded.
void read_document_parts(read::ReadContext& ctx, std::span<const Relationship> rels) {
  if (const auto theme = internal_part(ctx, rels, "theme")) read::read_theme(ctx, *theme);
  if (const auto styles = internal_part(ctx, rels, "styles"))
    read::warn_unreadable("styles", read::read_styles(ctx, *styles));
  if (const auto numbering = internal_part(ctx, rels, "numbering"))
    read::warn_unreadable("numbering", read::read_numbering(ctx, *numbering));
  // Set before the settings are read, so the default stands when there is no settings part and the
  // reader can still replace it.
  ctx.doc.settings.compatMode = kCompatModeWithoutSettings;
  if (const auto settings = internal_part(ctx, rels, "settings"))
    read::warn_unreadable("settings", read::read_settings(ctx, *settings));
  if (const auto notes = internal_part(ctx, rels, "footnotes"))
    read::warn_unreadable("footnotes", read::read_notes(ctx, *notes, doc::NoteKind::Footnote));
  if (const auto notes = internal_part(ctx, rels, "endnotes"))
    read::warn_unreadable("endnotes", read::read_notes(ctx, *notes, doc::NoteKind::Endnote));
  if (const auto comments = internal_part(ctx, rels, "comments")) {
    const Relationship* extended = first_of_type(rels, "commentsExtended");
    std::optional<std::string_view> extended_name;
    // A view into the relationship's target, valid while the caller's list lives.
    if (extended && !extended->external) extended_name = extended->target;
    read::warn_unreadable("comments", read::read_comments(ctx, *comments, extended_name));
  }
}

// Core and custom properties, the macro project and the manifest of embedded parts.
void read_package_extras(read::ReadContext& ctx, std::span<const Relationship> package_rels,
                         std::span<const Relationship> main_rels) {
  const Relationship* core = first_of_type(package_rels, "core-properties");
  // A package without this relationship is still tried at the usual part name; read_core_props
  // does nothing if that part is missing too.
  read::read_core_props(ctx, core ? std::string_view(core->target) : kDefaultCoreProps);
  if (const Relationship* custom = first_of_type(package_rels, "custom-properties")) {
    if (auto parsed = read::xml_part(ctx, custom->target); parsed && *parsed)
      ctx.doc.customProps = read::read_custom_props((*parsed)->root());
  }
  if (const Relationship* vba = first_of_type(main_rels, "vbaProject"); vba && !vba->external)
    read::keep_vba_project(ctx, vba->target);
  // Runs after the stories and the macro project have been read, so the manifest covers the
  // embedded parts recorded up to then. It is stored among the macro parts under its own key and
  // replaces an entry already there.
  if (!ctx.embedded_parts.empty()) {
    const std::string manifest = package::parts_manifest(ctx.embedded_parts);
    ctx.doc.vbaParts.insert_or_assign(
        std::string(package::MANIFEST_KEY),
        std::make_shared<const std::vector<std::uint8_t>>(manifest.begin(), manifest.end()));
  }
}

// Starts parsing on the workers what the read will parse, in the order it will take them:
// the main part, its relationships, the document-level parts with their relationships, the
// headers and footers the main part relates to, and the properties. The main part's
// relationships are parsed here beside the main part and looked at as parsed, their warning
// left to their turn.
void start_parts_ahead(read::PartsAhead& ahead, const std::string& main_part,
                       std::span<const Relationship> package_rels) {
  ahead.start(main_part, read::PartsAhead::Counted::No);
  const std::string main_rels_name = package::relationships_part_name(main_part);
  ahead.parse_here(main_rels_name);
  std::vector<Relationship> rels;
  // If the relationships cannot be read, the list stays empty and just the main part, its
  // relationships and the property parts are parsed ahead.
  if (const auto* parsed = ahead.peek(main_rels_name); parsed && *parsed && **parsed)
    rels = package::relationships_in(main_part, (**parsed)->root());
  auto start_with_rels = [&](const std::string& name) {
    ahead.start(name);
    ahead.start(package::relationships_part_name(name));
  };
  // Same order as in read_document_parts; a part added there belongs at the matching place here.
  for (const std::string_view type : {"theme", "styles", "numbering", "settings"}) {
    const Relationship* rel = first_of_type(rels, type);
    if (rel && !rel->external) ahead.start(rel->target);
  }
  for (const std::string_view type : {"footnotes", "endnotes", "comments"}) {
    const Relationship* rel = first_of_type(rels, type);
    if (rel && !rel->external) start_with_rels(rel->target);
  }
  if (const Relationship* extended = first_of_type(rels, "commentsExtended"); extended && !extended->external)
    ahead.start(extended->target);
  // There can be many headers and footers, so this goes through all relationships instead of
  // taking the first of a type.
  for (const Relationship& rel : rels) {
    const bool story = package::rel_type_matches(rel.type, "header") || package::rel_type_matches(rel.type, "footer");
    if (story && !rel.external) start_with_rels(rel.target);
  }
  const Relationship* core = first_of_type(package_rels, "core-properties");
  ahead.start(core ? core->target : std::string(kDefaultCoreProps));
  if (const Relationship* custom = first_of_type(package_rels, "custom-properties")) ahead.start(custom->target);
}

}  // namespace

namespace {
DocxResult<doc::Document> read_within_budget(const container::zip::Source& source);
}  // namespace

DocxResult<doc::Document> read_docx(std::span<const std::uint8_t> bytes) {
  return read_docx(container::zip::Source(bytes));
}

DocxResult<doc::Document> read_docx(const container::zip::Source& source) {
  // Every part's paragraphs, cells and runs count against one budget (the XML reader counts
  // the paragraphs and cells as it meets them); past it the read fails with the limit.
  const base::ReadBudget budget;
  DocxResult<doc::Document> read = read_within_budget(source);
  // Asked while the budget is still in scope, and before the result is looked at: a spent limit
  // replaces both a finished document and another error.
  if (const char* limit = base::spent_limit()) return docx_fail(DocxError::Limit{limit});
  return read;
}

DocxResult<doc::Document> read_bytes(std::span<const std::uint8_t> bytes) {
  // Tested first because an encrypted document is not itself a zip package that read_docx could
  // open.
  if (is_encrypted_package(bytes)) return open_encrypted_docx(bytes, std::nullopt);
  return read_docx(bytes);
}

namespace {

// The order of steps matters here: the context needs the parsed main part, the body needs what the
// document-level parts recorded, and the closing passes need all stories in place.
DocxResult<doc::Document> read_within_budget(const container::zip::Source& source) {
  auto opened = package::open(source);
  if (!opened) return docx_fail(std::move(opened.error()));
  // Shared because both the parsing ahead and the context hold the package.
  auto pkg = std::make_shared<const Package>(std::move(*opened));

  const std::vector<Relationship> package_rels = pkg->relationships("");
  // The usual name serves when the package names no main part or names an external one.
  std::string main_part(kDefaultMainPart);
  if (const Relationship* office = first_of_type(package_rels, "officeDocument");
      office && !office->external)
    main_part = office->target;

  // Checked before work is started, so a package without its main part fails at once.
  if (!pkg->part(main_part)) return docx_fail(DocxError::MissingPart{main_part});
  read::PartsAhead ahead(pkg);
  start_parts_ahead(ahead, main_part, package_rels);
  auto taken = ahead.take(main_part);
  if (!taken) return docx_fail(DocxError::MissingPart{main_part});
  // A reference into taken, and root refers into the tree in turn; taken must therefore stay alive
  // until the body has been read.
  auto& tree = *taken;
  if (!tree) return docx_fail(std::move(tree.error()));
  const XmlElement& root = tree->root();
  if (root.name != "w:document")
    return docx_fail(DocxError::NotWord{"root element is " + std::string(root.name)});

  doc::Document fresh = doc::Document::create();
  // Emptied so that nothing a newly created document may hold in its body mixes with what is read.
  fresh.body.clear();
  read::ReadContext ctx(std::move(fresh), pkg, main_part);
  // The context borrows this local object. It is declared before the context and so destroyed
  // after it.
  ctx.ahead = &ahead;
  const std::vector<Relationship> main_rels = read::relationships(ctx, main_part);

  read_document_parts(ctx, main_rels);
  read_page_color(ctx, root);
  read_body(ctx, root, main_rels);
  read_package_extras(ctx, package_rels, main_rels);
  doc::fit_tables(ctx.doc);
  doc::ensure_trailing_paragraphs(ctx.doc);
  // The placeholders of content controls live in the glossary document.
  if (first_of_type(main_rels, "glossaryDocument")) ctx.note_not_kept(doc::NotKept::ContentControls);
  // Bit k of the mask stands for the enum value k: a mask of 5 lists values 0 and 2, in enum
  // order. It runs after the last note above, since later notes would be missed, and the shift
  // needs fewer than 33 enum values.
  for (std::size_t k = 0; k < doc::enum_count<doc::NotKept>(); ++k)
    if (ctx.not_kept.load() & (1u << k)) ctx.doc.notKept.push_back(static_cast<doc::NotKept>(k));
  // The explicit move is needed because a member of a local is not moved from by a plain return.
  return std::move(ctx.doc);
}

}  // namespace

namespace read {

// Parses a part at most once per context and shares the tree. A null result is cached as well, so
// a missing or unreadable part is not tried again on the next call.
std::shared_ptr<const XmlTree> parsed_part(ReadContext& ctx, std::string_view name) {
  if (const auto it = ctx.parsed_parts.find(name); it != ctx.parsed_parts.end()) return it->second;
  std::shared_ptr<const XmlTree> tree;
  if (ctx.package) {
    if (auto parsed = xml_part(ctx, name); parsed && *parsed)
      tree = std::make_shared<const XmlTree>(std::move(**parsed));
  }
  ctx.parsed_parts.emplace(std::string(name), tree);
  return tree;
}

void warn_unreadable(std::string_view label, const DocxError& error) {
  warn(LOG_READ, "docx: ignoring unreadable " + std::string(label) + ": " + error.fmt());
}

}  // namespace read
}  // namespace docx
