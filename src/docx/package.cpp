// Opening a package under its limits, and the part, content-type and relationship lookups.
#include "docx/package.h"

#include <fmt/format.h>
#include <zip.h>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <expected>
#include <optional>
#include <utility>

#include "base/ascii.h"
#include "container/zip.h"
#include "docx/log.h"

namespace docx {
namespace {

// The npos case covers a name that is empty or all slashes. It gives an empty view, where
// substr(npos) would throw.
std::string_view strip_leading_slashes(std::string_view s) {
  const auto p = s.find_first_not_of('/');
  return p == std::string_view::npos ? std::string_view{} : s.substr(p);
}

std::string describe_zip_error(zip_error_t* err) { return container::zip::describe_error(err); }

// Closes an archive opened only for reading.
struct ArchiveCloser {
  // Discarding closes the archive without writing anything back, which zip_close could attempt.
  void operator()(zip_t* za) const { zip_discard(za); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Callers pass as limit one byte more than they accept, so an oversized stream shows as a result
// longer than accepted instead of a silent cut.
std::expected<std::vector<std::uint8_t>, std::string> read_entry(zip_file_t* zf, std::uint64_t declared,
                                                                  std::uint64_t limit, std::uint64_t first_cap) {
  auto data = container::zip::read_open_entry(zf, declared, limit, first_cap);
  if (!data) return std::unexpected(std::move(data.error().text));
  return std::move(*data);
}

// try_emplace leaves an existing value alone, so the first of several declarations for one key
// wins.
void set_first(std::map<std::string, std::string>& m, std::string key, std::string_view value) {
  m.try_emplace(std::move(key), value);
}

// Tab separates the fields of a manifest line and a line break ends it, so a value holding either
// would corrupt the record.
bool has_line_break_or_tab(std::string_view s) {
  return s.find_first_of("\t\n\r") != std::string_view::npos;
}

}  // namespace

// ---- opening ----

namespace {

using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

// The archive over the source, with libzip's error text when it holds none.
std::expected<ArchivePtr, std::string> open_zip(const container::zip::Source& source) {
  base::Result<void*> za = container::zip::open_archive(source);
  if (!za) return std::unexpected(std::move(za.error().text));
  return ArchivePtr(static_cast<zip_t*>(*za));
}

// Below this many declared bytes in all, the entries are inflated on the calling thread.
constexpr std::uint64_t kInflateAheadFloor = 1 << 20;

// The bytes of the entries inflated ahead on the workers, by entry index; none where an entry
// was not inflated ahead or its reading was not clean. Only entries whose size the directory
// records are inflated, each to at most that size (one byte more tells a longer stream), and
// only a run of entries from the first whose recorded sizes stay within the package's
// allowance in all, so memory stays within the limits whatever the entries hold. Clean means
// opened and read to its end with exactly the recorded size: then reading it in its turn
// under any allowance gives the same bytes, or the same limit failure when the allowance is
// smaller. Everything else is read again in its turn, where its warning or failure belongs.
using InflatedAhead = std::vector<std::optional<std::vector<std::uint8_t>>>;
InflatedAhead inflate_ahead(const container::zip::Source& source, zip_t* za, std::uint64_t count,
                            const package::Limits& limits) {
  InflatedAhead ahead(count);
  std::vector<std::pair<zip_uint64_t, std::uint64_t>> entries;  // index, recorded size
  std::uint64_t declared_total = 0;
  for (zip_uint64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    // Stops instead of skipping, so the run stays unbroken from the first entry. With the default
    // total of 536,870,912, three entries recording 200,000,000 each give a run of two, as only
    // 136,870,912 is left for the third. The subtraction cannot wrap, because declared_total never
    // passes limits.total.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > limits.part || st.size > limits.total - declared_total) break;
    declared_total += st.size;
    entries.emplace_back(i, st.size);
  }
  if (declared_total < kInflateAheadFloor || entries.size() < 2) return ahead;
  // The biggest first, so that the longest inflation starts at once.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // libzip reads one archive on one thread: each worker opens its own over the same source.
  tbb::enumerable_thread_specific<ArchivePtr> archives;
  using Range = tbb::blocked_range<std::size_t>;
  tbb::parallel_for(Range(0, entries.size(), 1), [&](const Range& r) {
    ArchivePtr& own = archives.local();
    if (!own) {
      auto opened = open_zip(source);
      // The entries of this range keep their empty slots, so the caller reads them in their turn.
      if (!opened) return;
      own = std::move(*opened);
    }
    for (std::size_t k = r.begin(); k != r.end(); ++k) {
      const auto [index, declared] = entries[k];
      std::unique_ptr<zip_file_t, FileCloser> zf(zip_fopen_index(own.get(), index, 0));
      if (!zf) continue;
      auto data = read_entry(zf.get(), declared, declared + 1, limits.first_buffer);
      // An entry that records 1000 bytes but yields 1001 or 999 is dropped here and read again
      // later. Each index occurs once in entries, so no two workers write the same slot and no
      // lock is needed.
      if (data && data->size() == declared) ahead[index] = std::move(*data);
    }
  });
  return ahead;
}

}  // namespace

DocxResult<Package> package::open(std::span<const std::uint8_t> bytes, const Limits& limits) {
  return open(container::zip::Source(bytes), limits);
}

DocxResult<Package> package::open(const container::zip::Source& source, const Limits& limits) {
  auto archive = open_zip(source);
  if (!archive) return docx_fail(DocxError::Zip{std::move(archive.error())});
  zip_t* za = archive->get();

  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) return docx_fail(DocxError::Zip{"invalid Zip archive: unreadable directory"});
  // Checked before the slots for inflating ahead are allocated and before any entry is read, so a
  // huge directory is refused early.
  if (static_cast<std::uint64_t>(count) > limits.entries)
    return docx_fail(DocxError::Limit{fmt::format("{} zip entries", count)});

  // The entries are taken in archive order as if read one after another, whatever was
  // inflated ahead: the same allowances, warnings and failures at the same entry.
  auto ahead = inflate_ahead(source, za, static_cast<std::uint64_t>(count), limits);
  std::map<std::string, PartBytes> parts;
  std::uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    // What this entry may still take: the part limit or what is left of the total, whichever is
    // smaller. With 400,000,000 bytes already read under the default limits, that is 136,870,912.
    // The inner min keeps the subtraction from wrapping.
    const std::uint64_t allowance = std::min(limits.part, limits.total - std::min(total, limits.total));
    // Declared inside the loop, so each entry is closed before the next one opens and before the
    // archive itself is discarded.
    std::unique_ptr<zip_file_t, FileCloser> zf;
    if (!ahead[i]) {
      zf.reset(zip_fopen_index(za, i, 0));
      if (!zf) {
        warn(LOG_PACKAGE, fmt::format("docx: skipping unreadable zip entry {}: {}", i,
                                      describe_zip_error(zip_get_error(za))));
        continue;
      }
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      warn(LOG_PACKAGE, fmt::format("docx: skipping unreadable zip entry {}: {}", i,
                                    describe_zip_error(zip_get_error(za))));
      continue;
    }
    const std::string_view raw_name = st.name;
    // Names ending in a separator of either kind are folders, not parts. They add nothing to the
    // total.
    if (raw_name.ends_with('/') || raw_name.ends_with('\\')) continue;
    std::string name(strip_leading_slashes(raw_name));
    // An entry without a recorded size counts as 0 and passes the next check; the allowance then
    // bounds it while it is read.
    const std::uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    // Refuses an entry by its recorded size alone, before any of it is inflated: such an entry
    // also ends the run in inflate_ahead.
    if (declared > limits.part)
      return docx_fail(DocxError::Limit{fmt::format("part {} declares {} bytes", name, declared)});
    auto data = ahead[i] ? std::expected<std::vector<std::uint8_t>, std::string>(std::move(*ahead[i]))
                         : read_entry(zf.get(), declared, allowance + 1, limits.first_buffer);
    if (!data) {
      warn(LOG_PACKAGE, fmt::format("docx: zip entry {} unreadable: {}", name, data.error()));
      continue;
    }
    // Only the extra byte asked for above lets this test see a stream that is too long. It fails
    // the whole package, whereas an unreadable entry is merely skipped with a warning.
    if (data->size() > allowance)
      return docx_fail(DocxError::Limit{fmt::format("part {} decompresses past the size limit", name)});
    const std::uint64_t len = data->size();
    total = (total > UINT64_MAX - len) ? UINT64_MAX : total + len;
    // A later entry of the same name replaces the earlier one, and "/word/a.xml" and "word/a.xml"
    // are the same name here. The bytes of the replaced entry stay counted in the total.
    parts.insert_or_assign(std::move(name), std::make_shared<const std::vector<std::uint8_t>>(std::move(*data)));
  }
  return Package(std::move(parts));
}

// ---- lookups ----

const PartBytes* Package::find(std::string_view name) const {
  name = strip_leading_slashes(name);
  // The exact lookup comes first, so names differing only in case stay reachable. The scan after
  // it runs in map order, where capitals sort before small letters. The pointer refers into parts_
  // and is valid only while this package holds the part.
  if (const auto it = parts_.find(std::string(name)); it != parts_.end()) return &it->second;
  for (const auto& [n, bytes] : parts_)
    if (base::ascii_iequals(n, name)) return &bytes;
  return nullptr;
}

// The span borrows the bytes: keep the package, or a pointer from part_shared, alive while using
// it.
std::optional<std::span<const std::uint8_t>> Package::part(std::string_view name) const {
  const PartBytes* p = find(name);
  if (!p) return std::nullopt;
  return std::span<const std::uint8_t>(**p);
}

PartBytes Package::part_shared(std::string_view name) const {
  const PartBytes* p = find(name);
  return p ? *p : nullptr;
}

// The outer optional tells a missing part from a broken one, which lets callers stay silent about
// the first and warn about the second.
std::optional<DocxResult<XmlTree>> Package::xml_part(std::string_view name) const {
  const auto bytes = part(name);
  if (!bytes) return std::nullopt;
  return parse_xml_part(*bytes);
}

ContentTypes Package::content_types() const {
  ContentTypes ct;
  const auto parsed = xml_part("[Content_Types].xml");
  if (!parsed) return ct;
  if (!*parsed) {
    warn(LOG_PACKAGE,
              "docx: ignoring unreadable [Content_Types].xml: " + parsed->error().fmt());
    return ct;
  }
  for (const XmlNode& n : (*parsed)->root().children) {
    const XmlElement* e = n.element();
    if (!e) continue;
    // The attribute gives the key, but the element name picks the map: an Extension of "PNG" on a
    // Default element becomes the key "png" in defaults. Lower-casing here must match the
    // lower-casing in content_type_of, or lookups would miss.
    auto key = e->attr("PartName");
    if (!key) key = e->attr("Extension");
    const auto value = e->attr("ContentType");
    if (!key || !value) continue;
    std::string normalised = base::ascii_lowered(strip_leading_slashes(*key));
    set_first(e->local_name() == "Override" ? ct.overrides : ct.defaults, std::move(normalised),
              *value);
  }
  return ct;
}

// An override for the whole name beats the default for its extension: "/word/media/Image1.PNG" is
// looked up as "word/media/image1.png", then as "png". The view returned points into these maps,
// so the ContentTypes must outlive it.
std::optional<std::string_view> ContentTypes::content_type_of(std::string_view part_name) const {
  const std::string key = base::ascii_lowered(strip_leading_slashes(part_name));
  if (const auto it = overrides.find(key); it != overrides.end()) return it->second;
  const auto dot = key.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  if (const auto it = defaults.find(key.substr(dot + 1)); it != defaults.end()) return it->second;
  return std::nullopt;
}

// The empty source needs no case of its own: without a slash it takes the first form and gives
// "_rels/.rels".
std::string package::relationships_part_name(std::string_view source) {
  source = strip_leading_slashes(source);
  const auto slash = source.rfind('/');
  if (slash == std::string_view::npos) return fmt::format("_rels/{}.rels", source);
  return fmt::format("{}/_rels/{}.rels", source.substr(0, slash), source.substr(slash + 1));
}

// Collects path segments on a stack, starting from the source's folder. From "word/document.xml",
// the target "../media/./a.png#x" loses "#x", pushes "word", pops it at "..", skips "." and ends
// as "media/a.png".
std::string package::resolve_target(std::string_view source, std::string_view target) {
  source = strip_leading_slashes(source);
  target = target.substr(0, target.find('#'));
  std::vector<std::string_view> segments;
  // The dots flag is off for the source's folder, whose segments are taken literally; only the
  // target may navigate.
  auto push_segments = [&](std::string_view text, bool dots) {
    std::size_t start = 0;
    while (start <= text.size()) {
      const auto end = std::min(text.find('/', start), text.size());
      const std::string_view seg = text.substr(start, end - start);
      if (!seg.empty()) {
        if (dots && seg == ".") {
        } else if (dots && seg == "..") {
          // A ".." with nothing left to pop is ignored, so the result cannot climb above the
          // package root.
          if (!segments.empty()) segments.pop_back();
        } else {
          segments.push_back(seg);
        }
      }
      start = end + 1;
    }
  };
  // A target starting with a slash counts from the package root, so the source's folder is left
  // out.
  if (!target.starts_with('/')) {
    const auto slash = source.rfind('/');
    if (slash != std::string_view::npos) push_segments(source.substr(0, slash), false);
  }
  push_segments(target, true);
  std::string out;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (k) out.push_back('/');
    out.append(segments[k]);
  }
  return out;
}

std::vector<Relationship> Package::relationships(std::string_view source) const {
  return package::relationships_from(source, xml_part(package::relationships_part_name(source)));
}

std::vector<Relationship> package::relationships_from(std::string_view source,
                                                      const std::optional<DocxResult<XmlTree>>& parsed) {
  if (!parsed) return {};
  if (!*parsed) {
    warn(LOG_PACKAGE, fmt::format("docx: ignoring unreadable relationships {}: {}", relationships_part_name(source),
                                  parsed->error().fmt()));
    return {};
  }
  return relationships_in(source, (*parsed)->root());
}

std::vector<Relationship> package::relationships_in(std::string_view source, const XmlElement& root) {
  std::vector<Relationship> rels;
  for (const XmlNode& n : root.children) {
    const XmlElement* e = n.element();
    if (!e || e->local_name() != "Relationship") continue;
    const auto id = e->attr("Id");
    const auto target = e->attr("Target");
    // Id and Target are required, and an element lacking either is dropped. A missing Type is kept
    // as an empty string.
    if (!id || !target) continue;
    Relationship rel;
    rel.id = *id;
    rel.type = e->attr("Type").value_or("");
    const auto mode = e->attr("TargetMode");
    rel.external = mode && base::ascii_iequals(*mode, "External");
    // External targets stay raw: resolving would cut the fragment of a web address and collapse
    // its double slash.
    rel.target = rel.external ? std::string(*target) : package::resolve_target(source, *target);
    rels.push_back(std::move(rel));
  }
  return rels;
}

// Types that differ only before their last segment match, so the same relationship is recognised
// under different namespace prefixes. A bare "image" also matches a type ending in "/image".
bool package::rel_type_matches(std::string_view type, std::string_view wanted) {
  if (type == wanted) return true;
  auto last = [](std::string_view s) {
    const auto p = s.rfind('/');
    return p == std::string_view::npos ? s : s.substr(p + 1);
  };
  return last(type) == last(wanted);
}

// With duplicate ids the first in order wins. The pointer refers into the caller's span, and is
// null when no id matches.
const Relationship* package::rel_by_id(std::span<const Relationship> rels, std::string_view id) {
  for (const Relationship& r : rels)
    if (r.id == id) return &r;
  return nullptr;
}

// Two passes put the P lines before the R lines. The map's name order and the stored order of
// relationships make the text the same for equal input.
std::string package::parts_manifest(const std::map<std::string, ManifestPart>& parts) {
  std::string out;
  for (const auto& [name, part] : parts) {
    if (name.empty() || part.content_type.empty() || has_line_break_or_tab(name) ||
        has_line_break_or_tab(part.content_type))
      continue;
    out.append("P\t").append(name).append("\t").append(part.content_type).append("\n");
  }
  for (const auto& [name, part] : parts) {
    for (const Relationship& r : part.relationships) {
      if (r.id.empty() || r.type.empty() || r.target.empty() || has_line_break_or_tab(r.id) ||
          has_line_break_or_tab(r.type) || has_line_break_or_tab(r.target))
        continue;
      out.append("R\t").append(name).append("\t").append(r.id).append("\t").append(r.type);
      out.append("\t").append(r.target).append(r.external ? "\tE\n" : "\tI\n");
    }
  }
  return out;
}

// The extension comes without its dot: ".docx" gives nothing.
std::optional<DocxKind> DocxKind::from_extension(std::string_view extension) {
  const std::string e = base::ascii_lowered(extension);
  if (e == "docx") return DocxKind::Document;
  if (e == "docm") return DocxKind::MacroDocument;
  if (e == "dotx") return DocxKind::Template;
  if (e == "dotm") return DocxKind::MacroTemplate;
  return std::nullopt;
}

}  // namespace docx
