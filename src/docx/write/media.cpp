// Binary parts written from bytes the document holds: the pictures the written parts use, the
// kept parts of embedded objects, and the VBA project of a macro-enabled package with the
// parts that belong to it.
#include <fmt/format.h>

#include <unordered_map>
#include <unordered_set>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/document.h"
#include "docx/log.h"
#include "docx/write/embed.h"
#include "docx/write/parts.h"

namespace docx::write {
namespace {

constexpr std::string_view kVbaPart = "word/vbaProject.bin";
constexpr std::string_view kVbaType = "application/vnd.ms-office.vbaProject";
// The limit counts lines read, so a blank or malformed line in the list of related parts uses up
// one of the 64 as well.
constexpr std::size_t kMaxVbaLines = 64;

// Adds a part whose bytes stay shared with the document.
void add_shared_part(PackageLists& lists, std::string name, const doc::SharedBytes& bytes,
                     std::string_view content_type, const Relationships& rels) {
  // The part is added with empty text and then given its bytes through lists.parts.back(), so this
  // relies on add_part leaving the new part last in the list. Passing the shared pointer on avoids
  // a copy of what may be a large binary.
  add_part(lists, std::move(name), {}, content_type, rels);
  lists.parts.back().bytes = bytes;
}

std::string_view kind_name(DocxKind kind) {
  switch (kind.value) {
    case DocxKind::Document: return "Document";
    case DocxKind::MacroDocument: return "MacroDocument";
    case DocxKind::Template: return "Template";
    case DocxKind::MacroTemplate: return "MacroTemplate";
  }
  return "Document";
}

// The relationship target of a related part: its name below "word/", with "./" in front when
// its first segment holds a colon (it would read as a scheme).
std::string vba_target(std::string_view name) {
  // The 5 is the length of "word/", so the caller must have checked that prefix.
  // "word/vbaData.xml" gives "vbaData.xml" and "word/a:b.xml" gives "./a:b.xml", while
  // "word/x/a:b.xml" stays "x/a:b.xml" because its first segment has no colon.
  std::string target(name.substr(5));
  const std::string_view first = std::string_view(target).substr(0, target.find('/'));
  if (first.find(':') != std::string_view::npos) target.insert(0, "./");
  return target;
}

}  // namespace

// Claims the picture names before any markup is written, so that a kept part of an embedded object
// is not given one of them. Unused pictures are claimed too, since which ones are used is not yet
// known. Names are lower-cased because they are compared without regard to ASCII case.
void reserve_media_names(WriteContext& ctx) {
  for (const auto& [stored, file] : ctx.media_names) ctx.embed.take(base::ascii_lowered("word/media/" + file));
}

// Reads ctx.used_media, so it has to run after the parts that show pictures are written. An entry
// with no stored bytes is skipped.
void media_parts(WriteContext& ctx, PackageLists& lists) {
  const doc::Document& document = ctx.document;
  for (const auto& [stored, file] : ctx.media_names) {
    if (!ctx.used_media.contains(stored)) continue;
    const auto bytes = document.media.find(stored);
    if (bytes == document.media.end() || !bytes->second) continue;
    const auto dot = file.rfind('.');
    const std::string_view ext = dot == std::string::npos ? std::string_view(file) : std::string_view(file).substr(dot + 1);
    // Content types are registered by lower-cased extension, so "a.PNG" and "b.png" share one
    // entry.
    lists.extensions[base::ascii_lowered(ext)] = std::string(content_type_for(file));
    lists.parts.push_back({"word/media/" + file, {}, bytes->second});
  }
}

void kept_parts(WriteContext& ctx, PackageLists& lists) {
  for (const embed::WrittenPart& part : ctx.embed.written())
    add_shared_part(lists, part.name, part.bytes, part.content_type, part.relationships);
}

// Adds nothing when the project is absent or empty. It must run after the other parts are in the
// list, because their names decide which related parts may still be added.
void vba_parts(WriteContext& ctx, PackageLists& lists, Relationships& document_rels, DocxKind kind) {
  const auto& store = ctx.document.vbaParts;
  const auto project = store.find(std::string(kVbaPart));
  if (project == store.end() || !project->second || project->second->empty()) return;
  if (kind == DocxKind::Document || kind == DocxKind::Template) {
    warn(kWriteLogTarget,
         fmt::format("docx: {} can't hold macros; the VBA project is left out", kind_name(kind)));
    return;
  }

  Relationships project_rels;
  const auto related = store.find(std::string(embed::kVbaRelatedKey));
  if (related != store.end() && related->second) {
    std::unordered_set<std::string> existing;  // lower-cased names already in the package
    for (const PackagePart& p : lists.parts) existing.insert(base::ascii_lowered(p.name));
    std::unordered_set<std::string> ours;  // written by earlier lines
    // Each line of this text reads type, part name and content type, separated by tabs. The views
    // taken below point into this string, so it has to outlive the loop.
    const std::string text = base::utf8::lossy(std::string_view(
        reinterpret_cast<const char*>(related->second->data()), related->second->size()));
    std::size_t start = 0;
    for (std::size_t line_no = 0; line_no < kMaxVbaLines && start < text.size(); ++line_no) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + start, end - start);
      start = end + 1;
      if (line.ends_with('\r')) line.remove_suffix(1);
      const std::size_t tab1 = line.find('\t');
      const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
      // Exactly two tabs are accepted; a line with fewer or more is skipped and the loop goes on
      // with the next.
      if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) continue;
      const std::string_view type = line.substr(0, tab1);
      const std::string_view name = line.substr(tab1 + 1, tab2 - tab1 - 1);
      const std::string_view content_type = line.substr(tab2 + 1);
      if (!name.starts_with("word/") || name.size() <= 5) continue;
      const auto bytes = store.find(std::string(name));
      if (bytes == store.end() || !bytes->second) continue;
      const std::string lower = base::ascii_lowered(name);
      // The main document and the relationship parts are not in the list at this point, so the set
      // of existing names can't catch them and they are refused by name. The project itself is
      // added at the end.
      if (lower == "word/vbaproject.bin" || lower == "word/document.xml" || lower.ends_with(".rels")) continue;
      // This test has to come before the one on existing names, which also holds the names added
      // here. A part listed twice is thus written once but gets a relationship for each line, so
      // two lines with different types both count.
      if (ours.contains(lower)) {
        add_relationship(project_rels, type, vba_target(name));
        continue;
      }
      if (existing.contains(lower)) continue;
      add_relationship(project_rels, type, vba_target(name));
      add_shared_part(lists, std::string(name), bytes->second, content_type, {});
      existing.insert(lower);
      ours.insert(lower);
    }
  }
  add_relationship(document_rels, rel_type::kVbaProject, "vbaProject.bin");
  // The project goes in last because its relationships are complete only after the loop.
  add_shared_part(lists, std::string(kVbaPart), project->second, kVbaType, project_rels);
}

}  // namespace docx::write
