#include <string>
#include <utility>
#include <vector>

#include "doc/char_props.h"
#include "docx/log.h"
#include "docx/package.h"
#include "docx/read.h"
#include "docx/read/body.h"

namespace docx {
namespace {

constexpr std::string_view kDefaultMainPart = "word/document.xml";
// Where a document without a compatibility setting stands.
constexpr std::uint32_t kCompatModeWithoutSettings = 12;

const Relationship* first_of_type(std::span<const Relationship> rels, std::string_view type) {
  for (const Relationship& r : rels)
    if (package::rel_type_matches(r.type, type)) return &r;
  return nullptr;
}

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
  read::StoryState state;
  doc::Blocks blocks;
  read::read_blocks(ctx, state, *body, rels, blocks, 0);
  read::flush_pending_marks(state, blocks);
  read::move_toc_fields(blocks);
  ctx.doc.body = std::move(blocks);
}

}  // namespace

DocxResult<doc::Document> read_docx(std::span<const std::uint8_t> bytes) {
  auto opened = package::open(bytes);
  if (!opened) return docx_fail(std::move(opened.error()));
  auto pkg = std::make_shared<const Package>(std::move(*opened));

  const std::vector<Relationship> package_rels = pkg->relationships("");
  std::string main_part(kDefaultMainPart);
  if (const Relationship* office = first_of_type(package_rels, "officeDocument");
      office && !office->external)
    main_part = office->target;

  const auto main_bytes = pkg->part(main_part);
  if (!main_bytes) return docx_fail(DocxError::MissingPart{main_part});
  auto tree = parse_xml_part(*main_bytes);
  if (!tree) return docx_fail(std::move(tree.error()));
  const XmlElement& root = tree->root();
  if (root.name != "w:document")
    return docx_fail(DocxError::NotWord{"root element is " + std::string(root.name)});

  const std::vector<Relationship> main_rels = pkg->relationships(main_part);
  doc::Document fresh = doc::Document::create();
  fresh.body.clear();
  read::ReadContext ctx(std::move(fresh), pkg, main_part);

  ctx.doc.settings.compatMode = kCompatModeWithoutSettings;
  read_page_color(ctx, root);
  read_body(ctx, root, main_rels);
  doc::ensure_trailing_paragraphs(ctx.doc);
  return std::move(ctx.doc);
}

DocxResult<doc::Document> read_bytes(std::span<const std::uint8_t> bytes) {
  return read_docx(bytes);
}

namespace read {

std::shared_ptr<const XmlTree> parsed_part(ReadContext& ctx, std::string_view name) {
  if (const auto it = ctx.parsed_parts.find(name); it != ctx.parsed_parts.end()) return it->second;
  std::shared_ptr<const XmlTree> tree;
  if (ctx.package) {
    if (auto parsed = ctx.package->xml_part(name); parsed && *parsed)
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
