// The package writer: prepares the document, writes the main document part and then the
// other parts in their fixed order, and hands the list to the zip writer.
#include "docx/write/package_writer.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "base/ascii.h"
#include "doc/walk.h"
#include "docx/write.h"
#include "docx/write/blocks.h"
#include "docx/write/section.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

constexpr std::size_t kMaxMediaName = 80;

// Drops each byte outside the allowed set, so "my photo.png" becomes "myphoto.png" and a name with
// no allowed byte becomes empty. The limit counts kept characters; a cut there can also take off
// the extension.
std::string clean_media_name(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (out.size() == kMaxMediaName) break;
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    if (keep) out.push_back(c);
  }
  return out;
}

// Answers false when the bytes end before the signature does. The cast matters where char is
// signed: a signature byte such as 0x89 would otherwise compare as a negative number.
bool starts_with(const std::vector<std::uint8_t>& b, std::size_t at, std::string_view sig) {
  if (b.size() < at + sig.size()) return false;
  for (std::size_t i = 0; i < sig.size(); ++i)
    if (b[at + i] != static_cast<std::uint8_t>(sig[i])) return false;
  return true;
}

// Picks the extension from the leading bytes, with "bin" when nothing matches. Below four bytes
// just the two-byte signatures are tried.
std::string_view signature_extension(const std::vector<std::uint8_t>& b) {
  if (b.size() < 4) {
    if (starts_with(b, 0, "\xFF\xD8")) return "jpeg";
    if (starts_with(b, 0, "BM")) return "bmp";
    return "bin";
  }
  if (starts_with(b, 0, "\x89PNG")) return "png";
  if (starts_with(b, 0, "\xFF\xD8")) return "jpeg";
  if (starts_with(b, 0, "GIF8")) return "gif";
  if (starts_with(b, 0, "BM")) return "bmp";
  if (b.size() >= 12 && starts_with(b, 0, "RIFF") && starts_with(b, 8, "WEBP")) return "webp";
  // The length is given because these signatures contain a zero byte, at which a view made from
  // the plain literal would end.
  if (starts_with(b, 0, std::string_view("II*\0", 4)) || starts_with(b, 0, std::string_view("MM\0*", 4)))
    return "tiff";
  if (starts_with(b, 0, "\xD7\xCD\xC6\x9A")) return "wmf";
  // An EMF file has its signature at offset 40 of the header, hence the 44 bytes needed.
  if (b.size() >= 44 && starts_with(b, 40, " EMF")) return "emf";
  // Data that opens with an XML declaration is taken for SVG without looking for the svg element.
  if (starts_with(b, 0, "<svg") || (b.size() > 4 && starts_with(b, 0, "<?xml"))) return "svg";
  return "bin";
}

void write_document_start(std::string& out, const doc::Settings& settings) {
  xml::open_tag(out, "w:document", root_attrs());
  if (settings.pageColor)
    xml::empty_tag(out, "w:background", {{"w:color", hex_color(*settings.pageColor)}});
}

std::string_view main_content_type(DocxKind kind) {
  switch (kind.value) {
    case DocxKind::Document:
      return "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    case DocxKind::MacroDocument:
      return "application/vnd.ms-word.document.macroEnabled.main+xml";
    case DocxKind::Template:
      return "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
    case DocxKind::MacroTemplate:
      return "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
  }
  return "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
}

}  // namespace

// Goes through the media in key order, so the same document gets the same names each time. With
// "A.PNG" and "a.png", the first keeps its name and the second becomes "a_2.png".
std::map<std::string, std::string> assign_media_names(
    const std::map<std::string, doc::SharedBytes>& media) {
  std::map<std::string, std::string> names;
  std::unordered_set<std::string> taken;  // lower-cased; consulted only
  static const std::vector<std::uint8_t> kEmpty;
  for (const auto& [stored, bytes] : media) {
    const std::string cleaned = clean_media_name(stored);
    const auto dot = cleaned.rfind('.');
    std::string candidate;
    // A dot at the very start does not count as the start of an extension: ".png" has no stem and
    // goes the other way.
    if (dot != std::string::npos && dot != 0 &&
        content_type_for(cleaned) != "application/octet-stream") {
      candidate = cleaned;
    } else {
      const auto first = cleaned.find_first_not_of('.');
      // Outer dots are trimmed before the new extension is added: ".png" holding PNG data becomes
      // "png.png", and "..." becomes "image.png".
      std::string stem = first == std::string::npos
                             ? std::string()
                             : cleaned.substr(first, cleaned.find_last_not_of('.') - first + 1);
      if (stem.empty()) stem = "image";
      candidate = stem + "." + std::string(signature_extension(bytes ? *bytes : kEmpty));
    }
    const auto split = candidate.rfind('.');
    const std::string stem = candidate.substr(0, split);
    const std::string ext = candidate.substr(split + 1);
    std::string lower = base::ascii_lowered(candidate);
    // The counter is raised before use, so the first suffix tried is "_2", then "_3", until the
    // lower-cased name is free. It is added to the original stem, so suffixes don't pile up.
    for (std::uint64_t counter = 1; taken.contains(lower);) {
      candidate = stem + "_" + std::to_string(++counter) + "." + ext;
      lower = base::ascii_lowered(candidate);
    }
    taken.insert(std::move(lower));
    names.emplace(stored, std::move(candidate));
  }
  return names;
}

// The paragraph pointers put into by_comment point into the document, which must therefore stay
// alive and unchanged while they are in use.
CommentParaIds assign_comment_para_ids(
    const doc::Document& document,
    std::unordered_map<std::uint32_t, CommentParagraph>& by_comment) {
  CommentParaIds pairs;
  std::uint64_t k = 0;
  for (const auto& [id, comment] : document.comments) {
    // The position advances before the part is looked up, so a comment that gets no id still uses
    // up its number. With comments 3, 7 and 9, where 7 has no part, 3 gets 10000001 and 9 gets
    // 10000003.
    const std::uint64_t position = k++;
    const auto part = document.parts.find(comment.part);
    if (part == document.parts.end()) continue;
    const doc::Blocks& blocks = part->second.blocks;
    // Searches from the end and passes over null blocks and blocks that are not paragraphs, such
    // as a closing table. A comment without a top-level paragraph gets no entry.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
      const doc::Paragraph* p = *it ? (*it)->para() : nullptr;
      if (!p) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(0x10000001u + position));
      by_comment.insert_or_assign(id, CommentParagraph{p, text});
      pairs.emplace_back(id, text);
      break;
    }
  }
  return pairs;
}

namespace {

// The replies that carry no marks of their own, by the nearest comment up their chain of
// parents that does. Other programs place a comment by its marks and may drop what they
// cannot place, so such a reply is written with the marks of the comment it answers.
std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> unmarked_replies(
    const doc::Document& document) {
  // Marks are collected from the body and from every part first, because a reply may come before
  // its marked ancestor in the comment order.
  std::unordered_set<std::uint32_t> marked;
  const auto collect = [&](const doc::Blocks& blocks) {
    for (const doc::BlockPtr& block : blocks) {
      if (!block) continue;
      doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
        for (const doc::InlineObject& o : p.objects) {
          if (const auto* start = o.get_if<doc::InlineObject::CommentStart>()) marked.insert(start->id);
        }
      });
    }
  };
  collect(document.body);
  for (const auto& [id, part] : document.parts) collect(part.blocks);

  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> out;
  for (const auto& [id, comment] : document.comments) {
    // If 5 answers 4, 4 answers 3 and just 3 is marked, the result lists 4 and 5 under 3.
    if (!comment.parent || marked.contains(id)) continue;
    // A chain longer than the comments goes round in a loop and reaches no marked comment.
    std::optional<std::uint32_t> up = comment.parent;
    for (std::size_t steps = 0; up && !marked.contains(*up) && steps < document.comments.size(); ++steps) {
      const auto it = document.comments.find(*up);
      up = it != document.comments.end() ? it->second.parent : std::nullopt;
    }
    // The loop also ends when a parent can't be found or the step limit is reached, so the mark
    // has to be tested again here.
    if (up && marked.contains(*up)) out[*up].push_back(id);
  }
  return out;
}

// Notes are numbered from 1 in the order of their references, so no note's number passes the
// count of notes of its kind.
std::uint32_t comment_id_offset(const doc::Document& document) {
  if (document.comments.empty()) return 0;
  std::uint32_t footnotes = 0;
  std::uint32_t endnotes = 0;
  for (const auto& [id, part] : document.parts) {
    if (part.kind == doc::PartKind::Footnote) ++footnotes;
    if (part.kind == doc::PartKind::Endnote) ++endnotes;
  }
  const std::uint32_t highest_note = std::max(footnotes, endnotes);
  // The comments are in ascending id order, so the first id is the lowest; if it is above every
  // note number, nothing can clash. Otherwise the offset lifts even comment 0 past the notes: with
  // 3 footnotes, 2 endnotes and a first comment 1, it is 4, and 1 + 4 gives 5.
  if (highest_note == 0 || document.comments.begin()->first > highest_note) return 0;
  return highest_note + 1;
}

}  // namespace

// Writing the body also fills `rels` and the state in ctx that later parts read. The closing
// section properties must be the last child of w:body.
std::string document_part(WriteContext& ctx, Relationships& rels) {
  std::string out(xml::XML_DECLARATION);
  write_document_start(out, ctx.document.settings);
  xml::open_tag(out, "w:body");
  write_blocks(ctx, out, ctx.document.body, rels, true, 0);
  write_sectpr(ctx, out, ctx.document.lastSection, rels);
  xml::close_tag(out, "w:body");
  xml::close_tag(out, "w:document");
  return out;
}

}  // namespace docx::write

namespace docx {

// The order of the steps matters: names and comment ids are set up first, then the main part is
// written, then the parts that depend on what it used. Content types and relationships are turned
// into text last, once nothing more is added to them.
DocxResult<std::vector<std::uint8_t>> write_docx(const doc::Document& document, DocxKind kind) {
  using namespace docx::write;
  // The caller's document is const, so it is copied just when there are field marks to remove. The
  // copy lives until the function returns, which ctx and the comment paragraph pointers need.
  std::optional<doc::Document> cleaned;
  if (document.has_orphan_field_marks()) {
    cleaned.emplace(document);
    cleaned->remove_orphan_field_marks();
  }
  const doc::Document& prepared = cleaned ? *cleaned : document;

  PackageLists lists;
  Relationships document_rels;
  WriteContext ctx(prepared);
  ctx.media_names = assign_media_names(prepared.media);
  reserve_media_names(ctx);
  const CommentParaIds para_ids = assign_comment_para_ids(prepared, ctx.comment_para_ids);
  ctx.unmarked_replies = unmarked_replies(prepared);
  ctx.comment_id_offset = comment_id_offset(prepared);

  // The text is kept aside here and joins the package at the end, while its relationships go on
  // growing through the calls below.
  std::string main_part = document_part(ctx, document_rels);
  header_footer_parts(ctx, lists);
  notes_parts(ctx, lists, document_rels);
  comments_parts(ctx, lists, document_rels, para_ids);
  styles_part(ctx, lists, document_rels);
  numbering_part(ctx, lists, document_rels);
  settings_part(ctx, lists, document_rels);
  add_relationship(document_rels, rel_type::kTheme, "theme/theme1.xml");
  add_part(lists, "word/theme/theme1.xml", theme_xml(prepared.settings),
           "application/vnd.openxmlformats-officedocument.theme+xml", {});
  // These three come after all the story parts. The VBA step is last because it checks its names
  // against everything already in the list.
  media_parts(ctx, lists);
  kept_parts(ctx, lists);
  vba_parts(ctx, lists, document_rels, kind);

  Relationships package_rels;
  add_relationship(package_rels, rel_type::kOfficeDocument, "word/document.xml");
  add_relationship(package_rels, rel_type::kCoreProperties, "docProps/core.xml");
  add_relationship(package_rels, rel_type::kExtendedProperties, "docProps/app.xml");
  lists.parts.push_back({"docProps/core.xml", core_props_xml(prepared.core), nullptr});
  lists.overrides.emplace_back("/docProps/core.xml",
                               "application/vnd.openxmlformats-package.core-properties+xml");
  lists.parts.push_back({"docProps/app.xml", app_props_xml(prepared), nullptr});
  lists.overrides.emplace_back("/docProps/app.xml",
                               "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  if (!prepared.customProps.empty()) {
    add_relationship(package_rels, rel_type::kCustomProperties, "docProps/custom.xml");
    lists.parts.push_back({"docProps/custom.xml", custom_props_xml(prepared.customProps), nullptr});
    lists.overrides.emplace_back("/docProps/custom.xml",
                                 "application/vnd.openxmlformats-officedocument.custom-properties+xml");
  }
  // The main part is not in lists.parts, so its content type is entered by hand, ahead of the
  // others.
  lists.overrides.insert(lists.overrides.begin(),
                         {"/word/document.xml", std::string(main_content_type(kind))});

  std::vector<PackagePart> head;
  // Built only now because both lists must be complete: a part or relationship added after this
  // point would not be declared.
  head.push_back({"[Content_Types].xml", content_types_xml(lists), nullptr});
  head.push_back({"_rels/.rels", write_rels(package_rels.list()), nullptr});
  head.push_back({"word/document.xml", std::move(main_part), nullptr});
  head.push_back({"word/_rels/document.xml.rels", write_rels(document_rels.list()), nullptr});

  std::vector<package::PartToWrite> entries;
  entries.reserve(head.size() + lists.parts.size());
  for (const PackagePart& p : head) entries.push_back({p.name, p.data()});
  for (const PackagePart& p : lists.parts) entries.push_back({p.name, p.data()});
  return package::write_package(entries);
}

}  // namespace docx
