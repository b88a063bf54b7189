/*
 * Applies the template rules to a package held in memory and reads it into a document only once
 * they hold. check_template_package opens the package, then check_entries goes through the ZIP
 * directory and passes each file entry to check_entry. After that the root relationships and the
 * content types must agree on a single main part. The first failure ends the work and is returned
 * as a DocxError; read_bytes runs last.
 */
#include "docx/template_check.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "docx/package.h"
#include "docx/read.h"

namespace docx {
namespace {

constexpr std::string_view kTemplateMainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

// zip_discard releases the archive without writing anything back, which suits one opened
// read-only.
struct ArchiveDiscard {
  void operator()(zip_t* za) const { zip_discard(za); }
};
struct FileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Part names appear both as "/word/document.xml" and "word/document.xml"; stripped, they compare
// equal. Text made only of slashes gives an empty view.
std::string_view strip_leading_slashes(std::string_view s) {
  const auto p = s.find_first_not_of('/');
  return p == std::string_view::npos ? std::string_view{} : s.substr(p);
}

// The ZIP reader's description of its last failure.
std::string zip_description(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  return base::ascii_lowered(text ? text : "unknown error");
}

DocxError not_word(std::string_view detail) { return DocxError::NotWord{std::string(detail)}; }

// A '/'-separated segment is empty, "." or "..".
bool has_bad_segment(std::string_view name) {
  std::size_t start = 0;
  while (true) {
    // The last segment has no '/' after it, so npos is cut to the name's size. An empty last
    // segment is still examined: "a/b" passes, while "a//b", "a/" and an empty name do not.
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view seg = name.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return true;
    if (end == name.size()) return false;
    start = end + 1;
  }
}

// Matches anywhere in the text and in any ASCII case, so it works on full relationship types and
// content types alike.
bool names_macro_content(std::string_view text) {
  const std::string lower = base::ascii_lowered(text);
  return lower.find("macroenabled") != std::string::npos || lower.find("vba") != std::string::npos ||
         lower.find("activex") != std::string::npos;
}

// The rules of one archive entry: its name, its payload and, for package metadata, its root
// and the types it declares.
DocxResult<void> check_entry(const Package& pkg, std::string_view name, std::set<std::string>& seen) {
  const std::string lower = base::ascii_lowered(name);
  // `seen` holds lowered names, so "word/A.xml" after "word/a.xml" counts as a duplicate. The
  // package must also find the part under the exact name the directory gives.
  if (name.starts_with('/') || name.find('\\') != std::string_view::npos || has_bad_segment(name) ||
      seen.contains(lower) || !pkg.part(name))
    return docx_fail(not_word("ambiguous or unreadable template part"));
  seen.insert(lower);
  // Judged by name alone: every ".bin" entry is refused, printer settings as much as a macro
  // project.
  if (lower.ends_with(".bin") || lower.find("vba") != std::string::npos ||
      lower.find("activex") != std::string::npos)
    return docx_fail(not_word("macro or binary template payload is not supported"));
  const bool rels = lower.ends_with(".rels");
  if (!rels && lower != "[content_types].xml") return {};
  auto tree = parse_xml_part(*pkg.part(name));
  if (!tree) return docx_fail(std::move(tree.error()));
  if (tree->root().name != (rels ? "rel:Relationships" : "ct:Types"))
    return docx_fail(not_word("invalid template package metadata root"));
  // Relationships carry Type and content type entries carry ContentType. An attribute that is
  // absent reads as empty and matches nothing, so one loop serves both kinds of metadata.
  for (const XmlNode& n : tree->root().children) {
    const XmlElement* e = n.element();
    if (!e) continue;
    if (names_macro_content(e->attr("Type").value_or("")) ||
        names_macro_content(e->attr("ContentType").value_or("")))
      return docx_fail(not_word("macro-bearing templates are not supported"));
  }
  return {};
}

// Visits entries by index, so two entries with the same name are both seen, where a lookup by name
// would return just one.
DocxResult<void> check_entries(const Package& pkg, std::span<const std::uint8_t> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves ownership of the buffer with the caller: libzip neither copies nor frees it, so
  // `bytes` must outlive the archive.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!src) {
    // Copied out before zip_error_fini, which invalidates libzip's text.
    std::string detail = zip_description(&error);
    zip_error_fini(&error);
    return docx_fail(DocxError::Zip{std::move(detail)});
  }
  std::unique_ptr<zip_t, ArchiveDiscard> za(zip_open_from_source(src, ZIP_RDONLY, &error));
  if (!za) {
    // libzip takes over the source only when the open succeeds; after a failure it has to be freed
    // here, and after a success zip_discard takes care of it.
    zip_source_free(src);
    std::string detail = zip_description(&error);
    zip_error_fini(&error);
    return docx_fail(DocxError::Zip{std::move(detail)});
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  // Must come before the loop's cast to unsigned, which would turn -1 into an enormous bound.
  if (count < 0) return docx_fail(DocxError::Zip{"unreadable directory"});
  std::set<std::string> seen;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    {
      // Opened only to learn whether it can be; no data is read. An encrypted entry, for example,
      // fails here because no password is set. The inner scope closes the handle before the next
      // step.
      std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(za.get(), i, 0));
      if (!file) return docx_fail(DocxError::Zip{zip_description(zip_get_error(za.get()))});
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      return docx_fail(DocxError::Zip{zip_description(zip_get_error(za.get()))});
    const std::string_view name = st.name;
    // Directory entries skip the name rules: "word/" would fail has_bad_segment because of its
    // empty last segment.
    if (name.ends_with('/') || name.ends_with('\\')) continue;
    if (auto ok = check_entry(pkg, name, seen); !ok) return docx_fail(std::move(ok.error()));
  }
  return {};
}

// The lookup has two layers, an absent part and a part that did not parse, and each keeps its own
// error.
DocxResult<XmlTree> required_part(const Package& pkg, std::string_view name) {
  auto parsed = pkg.xml_part(name);
  if (!parsed) return docx_fail(DocxError::MissingPart{std::string(name)});
  if (!*parsed) return docx_fail(std::move(parsed->error()));
  return std::move(**parsed);
}

}  // namespace

DocxResult<doc::Document> check_template_package(std::span<const std::uint8_t> bytes) {
  auto pkg = package::open(bytes);
  if (!pkg) return docx_fail(std::move(pkg.error()));
  // Comes before the metadata is used below, so by then its root elements and declared types have
  // been checked.
  if (auto ok = check_entries(*pkg, bytes); !ok) return docx_fail(std::move(ok.error()));

  auto types = required_part(*pkg, "[Content_Types].xml");
  if (!types) return docx_fail(std::move(types.error()));
  auto rels = required_part(*pkg, "_rels/.rels");
  if (!rels) return docx_fail(std::move(rels.error()));

  const XmlElement* office = nullptr;
  std::size_t offices = 0;
  for (const XmlNode& n : rels->root().children) {
    const XmlElement* e = n.element();
    // Matching the end of the type accepts both the transitional and the strict form of the
    // relationship.
    if (!e || !e->attr("Type").value_or("").ends_with("/officeDocument")) continue;
    office = e;
    ++offices;
  }
  // `office` is null when nothing matched and the last match when several did, so it may be used
  // only after this test.
  if (offices != 1) return docx_fail(not_word("expected one template document relationship"));
  // A missing TargetMode means an internal target and passes.
  if (base::ascii_lowered(office->attr("TargetMode").value_or("")) == "external")
    return docx_fail(not_word("external template document"));
  const std::string_view target = strip_leading_slashes(office->attr("Target").value_or(""));
  if (target.empty() || target.find('\\') != std::string_view::npos || has_bad_segment(target))
    return docx_fail(not_word("invalid template document target"));

  const XmlElement* override_of_main = nullptr;
  std::size_t overrides = 0;
  for (const XmlNode& n : types->root().children) {
    const XmlElement* e = n.element();
    if (!e || e->local_name() != "Override") continue;
    // Slashes are stripped on both sides, but the comparison is otherwise exact, including case.
    if (strip_leading_slashes(e->attr("PartName").value_or("")) != target) continue;
    override_of_main = e;
    ++overrides;
  }
  // A main part typed only through a Default element has no override and is refused. The count is
  // tested first because the pointer is null when it is zero.
  if (overrides != 1 || override_of_main->attr("ContentType") != kTemplateMainType)
    return docx_fail(not_word("expected macro-free OOXML template content type"));

  // Starts again from the raw bytes; the package and trees opened above serve only the checks.
  return read_bytes(bytes);
}

}  // namespace docx
